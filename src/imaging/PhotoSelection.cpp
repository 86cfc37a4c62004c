/*
 * Builds selections of the shown photo from a rectangle, a lasso polygon, a magic-wand flood fill
 * or a given mask. Every factory sets the bounds. All but the rectangle also keep a Grayscale8
 * mask, 255 or non-zero for selected pixels. A selection that covers no pixel falls back to
 * Kind::None. fullMask and contains use the mask when there is one and the bounds otherwise.
 */
#include "imaging/PhotoSelection.h"

#include <algorithm>
#include <cmath>
#include <vector>

PhotoSelection PhotoSelection::Rectangle(const QRect& rect, QSize size) {
    PhotoSelection s;
    // normalized turns a rectangle dragged leftwards or upwards the right way round; the result is
    // clipped to the picture.
    s.m_bounds = rect.normalized().intersected(QRect(QPoint(0, 0), size));
    s.m_kind = s.m_bounds.isEmpty() ? Kind::None : Kind::Rectangle;
    return s;
}

// Even-odd scanline fill tested at pixel centres; vertices are shifted by 0.5 onto centres. The
// half-open edge test counts a vertex lying on a scanline once and never counts horizontal edges.
// A square with corners (0,0) and (3,3) fills rows and columns 0..2.
QImage PhotoSelection::PolygonMask(const QPolygon& polygon, QSize size) {
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    const int n = int(polygon.size());
    if (n < 3)
        return mask;
    std::vector<double> crossings;
    for (int y = 0; y < size.height(); ++y) {
        const double cy = y + 0.5;
        crossings.clear();
        for (int i = 0; i < n; ++i) {
            const QPointF a = polygon.at(i) + QPointF(0.5, 0.5);
            const QPointF b = polygon.at((i + 1) % n) + QPointF(0.5, 0.5);
            if ((a.y() <= cy && b.y() > cy) || (b.y() <= cy && a.y() > cy))
                crossings.push_back(a.x() + (cy - a.y()) * (b.x() - a.x()) / (b.y() - a.y()));
        }
        // Sorted crossings pair up into the spans that lie inside the polygon.
        std::sort(crossings.begin(), crossings.end());
        uchar* row = mask.scanLine(y);
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Pixel x is inside when its centre x + 0.5 lies between the crossings.
            const int from = std::max(0, int(std::ceil(crossings[i] - 0.5)));
            const int to = std::min(size.width(), int(std::ceil(crossings[i + 1] - 0.5)));
            if (from < to)
                std::fill(row + from, row + to, uchar(255));
        }
    }
    return mask;
}

// Any non-zero byte counts as selected; returns a null QRect when none is.
QRect MaskBounds(const QImage& mask) {
    int left = mask.width(), right = -1, top = mask.height(), bottom = -1;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < mask.width(); ++x)
            if (row[x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Fewer than three points, or a polygon that covers no pixel centre, gives a default selection.
PhotoSelection PhotoSelection::Lasso(const QPolygon& polygon, QSize size) {
    PhotoSelection s;
    if (polygon.size() < 3)
        return s;
    s.m_mask = PolygonMask(polygon, size);
    s.m_bounds = MaskBounds(s.m_mask);
    if (s.m_bounds.isEmpty())
        return PhotoSelection();
    s.m_polygon = polygon;
    s.m_kind = Kind::Lasso;
    return s;
}

// Scanline flood fill of 4-connected pixels whose every channel lies within tolerance of the
// seed's colour. A seed outside the picture, or a negative tolerance, leaves the selection empty.
PhotoSelection PhotoSelection::MagicWand(const QImage& pictureIn, QPoint seed, int tolerance) {
    PhotoSelection s;
    if (!pictureIn.rect().contains(seed))
        return s;
    const QImage picture = pictureIn.convertToFormat(QImage::Format_BGR888);
    const int w = picture.width(), h = picture.height();
    QImage mask(picture.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    const uchar* seedPixel = picture.constScanLine(seed.y()) + seed.x() * 3;
    const int sb = seedPixel[0], sg = seedPixel[1], sr = seedPixel[2];
    auto near = [&](int x, int y) {
        const uchar* p = picture.constScanLine(y) + x * 3;
        return std::max({std::abs(p[0] - sb), std::abs(p[1] - sg), std::abs(p[2] - sr)}) <= tolerance;
    };
    std::vector<QPoint> stack{seed};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        int x = p.x();
        const int y = p.y();
        uchar* m = mask.scanLine(y);
        // A point can be pushed more than once before it is marked; once marked it is skipped
        // here.
        if (m[x] || !near(x, y))
            continue;
        // Walks back to the start of the run, then marks rightwards and queues matching unmarked
        // pixels above and below.
        while (x > 0 && !m[x - 1] && near(x - 1, y))
            --x;
        for (; x < w && !m[x] && near(x, y); ++x) {
            m[x] = 255;
            if (y > 0 && !mask.constScanLine(y - 1)[x] && near(x, y - 1))
                stack.push_back({x, y - 1});
            if (y + 1 < h && !mask.constScanLine(y + 1)[x] && near(x, y + 1))
                stack.push_back({x, y + 1});
        }
    }
    s.m_mask = mask;
    s.m_bounds = MaskBounds(mask);
    s.m_kind = s.m_bounds.isEmpty() ? Kind::None : Kind::MagicWand;
    return s;
}

// An all-zero mask gives Kind::None and drops the mask.
PhotoSelection PhotoSelection::FromMask(const QImage& mask) {
    PhotoSelection s;
    if (mask.isNull())
        return s;
    s.m_mask = mask.convertToFormat(QImage::Format_Grayscale8);
    s.m_bounds = MaskBounds(s.m_mask);
    s.m_kind = s.m_bounds.isEmpty() ? Kind::None : Kind::Mask;
    if (s.m_kind == Kind::None)
        s.m_mask = QImage();
    return s;
}

// A stored mask is returned at its own size, whatever size is passed; a rectangle is painted from
// its bounds, which lie within size only when it was made with the same size.
QImage PhotoSelection::fullMask(QSize size) const {
    if (!m_mask.isNull())
        return m_mask;
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    for (int y = m_bounds.top(); y <= m_bounds.bottom(); ++y)
        std::fill_n(mask.scanLine(y) + m_bounds.left(), m_bounds.width(), uchar(255));
    return mask;
}

// The bounds check comes first, so the mask lookup stays inside the mask.
bool PhotoSelection::contains(QPoint p) const {
    if (!m_bounds.contains(p))
        return false;
    return m_mask.isNull() || m_mask.constScanLine(p.y())[p.x()] != 0;
}
