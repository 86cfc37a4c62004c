/*
 * Pixel routines for the retouch tools: reading a colour, blending a channel, testing brush
 * membership, drawing lines, copying squares, flood filling, copying a whole picture, and pulling
 * a stroke back toward soft selection weights. BGR888 pictures are handled through direct byte
 * access (Put, Read24, Write24), while other formats go through QImage::pixel and setPixel with
 * alpha forced opaque. FloodFill is the exception: it converts to BGR888, recurses once, and
 * converts the result back. The drawing routines clip to the picture rectangle and gather the
 * pixels they touch into a rectangle for the caller.
 */
#include "imaging/RetouchPixels.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace RetouchPixels {
namespace {

bool IsBgr(const QImage& picture) {
    return picture.format() == QImage::Format_BGR888;
}

// A 24-bit pixel as blue | green << 8 | red << 16, the byte order in memory.
quint32 Read24(const uchar* p) {
    // For example, bytes 0x10, 0x20, 0x30 read as 0x302010.
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16);
}

void Write24(uchar* p, quint32 v) {
    p[0] = uchar(v);
    p[1] = uchar(v >> 8);
    p[2] = uchar(v >> 16);
}

// Packs a QRgb the same way Read24 reads memory, so FloodFill can compare stored bytes with the
// fill colour directly; alpha is dropped.
quint32 To24(QRgb colour) {
    return quint32(qBlue(colour)) | (quint32(qGreen(colour)) << 8) | (quint32(qRed(colour)) << 16);
}

void Put(QImage& picture, int x, int y, QRgb colour) {
    if (IsBgr(picture)) {
        uchar* p = picture.scanLine(y) + qsizetype(x) * 3;
        p[0] = uchar(qBlue(colour));
        p[1] = uchar(qGreen(colour));
        p[2] = uchar(qRed(colour));
    } else {
        // Alpha is forced to 255, so a translucent colour is written fully opaque.
        picture.setPixel(x, y, colour | 0xFF000000u);
    }
}

} // namespace

std::optional<QRgb> PixelAt(const QImage& picture, QPoint point) {
    if (picture.isNull() || !picture.rect().contains(point))
        return std::nullopt;
    if (IsBgr(picture)) {
        const uchar* p = picture.constScanLine(point.y()) + qsizetype(point.x()) * 3;
        return qRgb(p[2], p[1], p[0]);
    }
    // The alpha is forced opaque here too, so the result matches the BGR888 path.
    return picture.pixel(point) | 0xFF000000u;
}

// Exact integer rounding, half to even. With old 10, colour 21 and intensity 50, n is 1550 and r
// is 50; q is 15, which is odd, so the result is 16. With colour 19, n is 1450 and q is 14, which
// is even, so the result stays 14.
int BlendChannel(int old, int colour, int intensity) {
    const int n = old * (100 - intensity) + colour * intensity;
    int q = n / 100;
    const int r = n % 100;
    if (r > 50 || (r == 50 && (q & 1)))
        ++q;
    return q;
}

// With size 3 the corner (0,0) gives 4 + 4 <= 9, so the whole 3x3 square is in. With size 4 the
// corner gives 9 + 9 > 16 and is left out, while (0,1) gives 9 + 1 and is kept.
bool InBrushCircle(int i, int j, int size) {
    // In doubled coordinates: the pixel centre 2i + 1 against the circle of radius size.
    const int dx = 2 * i + 1 - size;
    const int dy = 2 * j + 1 - size;
    return dx * dx + dy * dy <= size * size;
}

QRect DrawLine(QImage& picture, QPoint from, QPoint to, int width, QRgb colour) {
    if (picture.isNull())
        return {};
    width = std::max(1, width);
    const QRect bounds = picture.rect();
    QRect changed;
    if (width == 1) {
        // Bresenham, the last point left for the next segment.
        int x = from.x(), y = from.y();
        const int dx = std::abs(to.x() - x), dy = -std::abs(to.y() - y);
        const int sx = x < to.x() ? 1 : -1, sy = y < to.y() ? 1 : -1;
        int err = dx + dy;
        // The loop ends before plotting `to`, so from == to draws nothing and returns an empty
        // rectangle. Points outside the picture are skipped but still advance the line.
        while (x != to.x() || y != to.y()) {
            if (bounds.contains(x, y)) {
                Put(picture, x, y, colour);
                changed |= QRect(x, y, 1, 1);
            }
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
        return changed;
    }
    // Besides drawing nothing, this keeps length2 from being zero in the projection below.
    if (from == to)
        return {};
    // A wide pen: every pixel whose centre lies within the pen's half width of
    // the segment. An even width is centred between pixels, up and to the left.
    const double shift = width % 2 == 0 ? -0.5 : 0.0;
    const double ax = from.x() + shift, ay = from.y() + shift;
    const double bx = to.x() + shift, by = to.y() + shift;
    // For width 2, shift is -0.5 and limit about 0.25. A horizontal segment at y = 5 then has ay =
    // 4.5, so rows 4 and 5, each 0.5 away, are painted. For width 3 there is no shift, half is 1,
    // and rows 4 to 6 are painted.
    const double half = width / 2.0 - 0.5;
    // The small epsilon keeps pixels lying exactly on the pen's edge from being lost to
    // floating-point error.
    const double limit = half * half + 1e-9;
    const double vx = bx - ax, vy = by - ay;
    const double length2 = vx * vx + vy * vy;
    // Pads the segment's bounding box past the pen's half width, so every candidate pixel is
    // scanned.
    const int reach = width / 2 + 1;
    const QRect box = QRect(QPoint(std::min(from.x(), to.x()) - reach, std::min(from.y(), to.y()) - reach),
                            QPoint(std::max(from.x(), to.x()) + reach, std::max(from.y(), to.y()) + reach))
                          .intersected(bounds);
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const double px = x - ax, py = y - ay;
            // Clamping the projection to the segment measures pixels beyond either end from that
            // endpoint, which gives the round caps.
            const double t = std::clamp((px * vx + py * vy) / length2, 0.0, 1.0);
            const double ex = px - t * vx, ey = py - t * vy;
            if (ex * ex + ey * ey <= limit) {
                Put(picture, x, y, colour);
                changed |= QRect(x, y, 1, 1);
            }
        }
    }
    return changed;
}

QRect CopySquare(QImage& picture, QPoint sourceTopLeft, QPoint targetTopLeft, int size) {
    if (picture.isNull() || size <= 0)
        return {};
    const QRect bounds = picture.rect();
    // The part of the target square whose source also lies in the picture.
    const QPoint offset = sourceTopLeft - targetTopLeft;
    // The second intersection keeps only target pixels whose source lies inside the picture. With
    // size 4, target (0,0) and source (-2,0), target shrinks to columns 2..3 and source becomes
    // columns 0..1.
    const QRect target =
        QRect(targetTopLeft, QSize(size, size)).intersected(bounds).intersected(bounds.translated(-offset));
    if (target.isEmpty())
        return {};
    if (offset.isNull())
        return target; // onto itself: nothing changes
    const QRect source = target.translated(offset);
    const QImage copy = picture.copy(source); // through a copy, so overlapping squares are fine
    // The copy starts at its own column 0, so each row is one memcpy of width * 3 bytes.
    if (IsBgr(picture)) {
        const qsizetype bytes = qsizetype(target.width()) * 3;
        for (int row = 0; row < target.height(); ++row)
            std::memcpy(picture.scanLine(target.top() + row) + qsizetype(target.left()) * 3,
                        copy.constScanLine(row), size_t(bytes));
    } else {
        for (int row = 0; row < target.height(); ++row)
            for (int col = 0; col < target.width(); ++col)
                picture.setPixel(target.left() + col, target.top() + row, copy.pixel(col, row));
    }
    return target;
}

QRect FloodFill(QImage& picture, QPoint start, QRgb fill) {
    if (picture.isNull() || !picture.rect().contains(start))
        return {};
    // The scan-line code needs 3-byte pixels. The picture is replaced by the converted result only
    // when something was filled.
    if (!IsBgr(picture)) {
        QImage converted = picture.convertToFormat(QImage::Format_BGR888);
        const QRect changed = FloodFill(converted, start, fill);
        if (!changed.isEmpty())
            picture = converted.convertToFormat(picture.format());
        return changed;
    }
    const int w = picture.width();
    const int h = picture.height();
    uchar* bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    auto at = [&](int x, int y) {
        return bits + qsizetype(y) * stride + qsizetype(x) * 3;
    };
    const quint32 target = Read24(at(start.x(), start.y()));
    const quint32 replacement = To24(fill);
    // Without this the loop would never end: filled pixels would still match target and keep
    // pushing the same seeds.
    if (target == replacement)
        return {};

    int left = start.x(), right = start.x(), top = start.y(), bottom = start.y();
    struct Seed {
        int x, y;
    };
    std::vector<Seed> stack{{start.x(), start.y()}};
    // Pushes one seed for each run of target pixels in row y between x0 and x1.
    auto seedRow = [&](int x0, int x1, int y) {
        const uchar* p = at(x0, y);
        bool inRun = false;
        for (int x = x0; x <= x1; ++x, p += 3) {
            const bool match = Read24(p) == target;
            if (match && !inRun)
                stack.push_back({x, y});
            inRun = match;
        }
    };
    while (!stack.empty()) {
        const Seed seed = stack.back();
        stack.pop_back();
        const int y = seed.y;
        uchar* row = at(0, y);
        if (Read24(row + qsizetype(seed.x) * 3) != target)
            continue; // filled since it was pushed
        int x0 = seed.x;
        // Widens the seed to the full run of target pixels on its row; runs in neighbouring rows
        // that extend past x0..x1 are widened the same way when their own seed is popped.
        while (x0 > 0 && Read24(row + qsizetype(x0 - 1) * 3) == target)
            --x0;
        int x1 = seed.x;
        while (x1 + 1 < w && Read24(row + qsizetype(x1 + 1) * 3) == target)
            ++x1;
        for (uchar *p = row + qsizetype(x0) * 3, *end = row + qsizetype(x1 + 1) * 3; p != end; p += 3)
            Write24(p, replacement);
        left = std::min(left, x0);
        right = std::max(right, x1);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        if (y > 0)
            seedRow(x0, x1, y - 1);
        if (y + 1 < h)
            seedRow(x0, x1, y + 1);
    }
    // The bounding box of every span filled, which always includes start.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void CopyPicture(const QImage& source, QImage& target) {
    if (source.isNull()) {
        target = QImage();
        return;
    }
    // Reuse requires equal bytesPerLine so that sizeInBytes covers the same layout, a detached
    // target so bits() writes into memory only target owns, and distinct buffers for the memcpy.
    if (target.size() == source.size() && target.format() == source.format() && target.isDetached() &&
        target.bytesPerLine() == source.bytesPerLine() && target.constBits() != source.constBits()) {
        std::memcpy(target.bits(), source.constBits(), size_t(source.sizeInBytes()));
        return;
    }
    target = source.copy();
}

void KeepToWeights(QImage& picture, const QImage& before, QImage& written, const QImage& weights,
                   const QRect& rect) {
    // On any size or format mismatch, or a depth below 8 bits, nothing is changed.
    if (before.size() != picture.size() || before.format() != picture.format() ||
        written.size() != picture.size() || written.format() != picture.format() ||
        weights.size() != picture.size() || weights.format() != QImage::Format_Grayscale8 ||
        picture.depth() < 8)
        return;
    const QRect area = rect.intersected(picture.rect());
    // Bytes per pixel, used to compare and blend whole pixels byte by byte.
    const int bytes = picture.depth() / 8;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        uchar* out = picture.scanLine(y);
        uchar* last = written.scanLine(y);
        const uchar* old = before.constScanLine(y);
        const uchar* w = weights.constScanLine(y);
        for (int x = area.left(); x <= area.right(); ++x) {
            const int from = bytes * x, to = bytes * (x + 1);
            if (std::equal(out + from, out + to, last + from))
                continue; // not drawn again since
            // Weight 255 keeps the drawn pixel; weight 0 restores before. With old 100, drawn 200
            // and weight 128: (12700 + 25600 + 127) / 255 = 150.
            const int weight = w[x];
            for (int k = from; k < to; ++k) {
                if (weight != 255)
                    out[k] = uchar((old[k] * (255 - weight) + out[k] * weight + 127) / 255);
                // Records the blended value, so a later call treats this pixel as untouched unless
                // the tool draws over it again.
                last[k] = out[k];
            }
        }
    }
}

} // namespace RetouchPixels
