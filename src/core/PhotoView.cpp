/*
 * Shows a photo scaled by a zoom percentage, centred or scrolled in the widget, and lets the user
 * scroll it or draw a rectangle, lasso or magic-wand selection on it. Photo and view positions are
 * mapped through displayRect, which turns zoom, scroll and centring into the photo's rectangle in
 * view pixels. Painting takes one of four routes: a smooth-scaled preview, the photo at 1:1, a
 * crop of the visible part when zoomed far in, or a scaled copy kept in m_scaledCache until size,
 * zoom or photo change. While a selection exists, a 150 ms timer shifts the dashes of its outline.
 */
#include "core/PhotoView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <cmath>

PhotoView::PhotoView(QWidget* parent) : QWidget(parent), m_ants(new QTimer(this)) {
    // The opaque-paint flag fits paintEvent, which fills the whole widget with white before
    // drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::ClickFocus);
    // The selection outline's dashes crawl, as photo editors draw it.
    m_ants->setInterval(150);
    connect(m_ants, &QTimer::timeout, this, [this] {
        // The phase cycles through 0..7, one full period of the 4-on, 4-off dash pattern, so the
        // crawl repeats without a jump.
        m_antsPhase = (m_antsPhase + 1) % 8;
        update();
    });
}

QSize PhotoView::LargestPhotoSize() {
    // The edge is at least 2048 and at least the longest side of any screen in device pixels: a
    // 2560x1440 screen at ratio 1.5 gives 3840 by 3840.
    int edge = 2048;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QSize pixels = screen->geometry().size() * screen->devicePixelRatio();
        edge = qMax(edge, qMax(pixels.width(), pixels.height()));
    }
    return {edge, edge};
}

void PhotoView::setPreview(QImage picture, QSize fullSize) {
    m_preview = std::move(picture);
    m_previewSize = fullSize;
    if (m_autoFit)
        m_zoom = fittedZoom();
    update();
}

void PhotoView::clearPreview() {
    if (m_preview.isNull())
        return;
    m_preview = QImage();
    // photoChanged drops the scaled cache and refits, so the photo itself is drawn again.
    photoChanged();
}

void PhotoView::setPhoto(QImage photo) {
    m_preview = QImage();
    m_photo = photo.format() == QImage::Format_BGR888 ? std::move(photo)
                                                      : photo.convertToFormat(QImage::Format_BGR888);
    // A selection that reaches outside the new photo is dropped, so stored bounds stay within the
    // photo.
    if (!m_photo.rect().contains(m_selection.bounds()))
        clearSelection();
    photoChanged();
}

void PhotoView::photoChanged() {
    invalidateCache();
    if (m_autoFit)
        fit();
    update();
}

void PhotoView::photoChanged(const QRect& changed) {
    const QRect pixels = changed.intersected(m_photo.rect());
    if (pixels.isEmpty())
        return;
    const QRectF target = displayRect();
    // Patching works only while the cache matches the current display size; otherwise paintEvent
    // rebuilds the whole cache at the next paint.
    if (!m_scaledCache.isNull() && m_cacheSize == target.size().toSize()) {
        // Rescale only the changed part of the cached picture, a pixel wider for the smoothing.
        const double sx = double(m_scaledCache.width()) / m_photo.width();
        const double sy = double(m_scaledCache.height()) / m_photo.height();
        // Example: a 1000-pixel-wide photo cached 500 wide gives sx = 0.5, so changed columns
        // 100..109 map to cache columns 50..54, widened to 49..55.
        const QRect part = QRectF(pixels.x() * sx, pixels.y() * sy, pixels.width() * sx, pixels.height() * sy)
                               .toAlignedRect()
                               .adjusted(-1, -1, 1, 1)
                               .intersected(m_scaledCache.rect());
        QPainter painter(&m_scaledCache);
        // Source mode replaces the cached pixels instead of blending the new ones over them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(part), m_photo,
                          QRectF(part.x() / sx, part.y() / sy, part.width() / sx, part.height() / sy));
    }
    const double z = m_zoom / 100.0;
    update(QRectF(target.x() + pixels.x() * z, target.y() + pixels.y() * z, pixels.width() * z,
                  pixels.height() * z)
               .toAlignedRect()
               .adjusted(-2, -2, 2, 2));
}

double PhotoView::fittedZoom() const {
    const QSize shown = shownSize();
    if (shown.isEmpty() || width() <= 0 || height() <= 0)
        return 100.0;
    // Example: an 800x600 view on a 1600x900 photo gives min(0.5, 0.667), so 50%; the result never
    // falls below 1%.
    return std::max(1.0,
                    100.0 * std::min(double(width()) / shown.width(), double(height()) / shown.height()));
}

void PhotoView::fit() {
    // The scaled picture is kept per size: a fit that keeps the zoom keeps it.
    m_zoom = fittedZoom();
    m_scroll = {};
    update();
}

void PhotoView::setZoom(double percent) {
    // The negated test also rejects NaN; without a photo, a positive zoom is stored but nothing is
    // scrolled or invalidated.
    if (!(percent > 0.0) || m_photo.isNull()) {
        if (percent > 0.0)
            m_zoom = percent;
        return;
    }
    // Keep the photo point at the centre of the view where it is.
    const QPointF centre(width() / 2.0, height() / 2.0);
    const QPointF photoCentre = viewToPhoto(centre);
    m_zoom = percent;
    const double z = m_zoom / 100.0;
    // The photo point that was under the view's centre is put back under it, then the offset is
    // clamped to the scrollable range.
    m_scroll = clampScroll(QPoint(int(std::lround(photoCentre.x() * z - centre.x())),
                                  int(std::lround(photoCentre.y() * z - centre.y()))));
    invalidateCache();
    update();
}

void PhotoView::setAutoFit(bool on, bool refit) {
    m_autoFit = on;
    if (on && refit)
        fit();
}

QPoint PhotoView::clampScroll(QPoint offset) const {
    const double z = m_zoom / 100.0;
    // Example: a 1000-pixel-wide photo at 200% is 2000 wide, so in an 800-pixel view the offset
    // runs 0..1200; a photo narrower than the view allows only 0.
    const int maxX = std::max(0, int(std::ceil(m_photo.width() * z)) - width());
    const int maxY = std::max(0, int(std::ceil(m_photo.height() * z)) - height());
    return {std::clamp(offset.x(), 0, maxX), std::clamp(offset.y(), 0, maxY)};
}

void PhotoView::setScrollOffset(QPoint offset) {
    m_scroll = clampScroll(offset);
    update();
}

QRectF PhotoView::displayRect() const {
    const QSize shown = shownSize();
    if (shown.isEmpty())
        return {};
    const double z = m_zoom / 100.0;
    const QSizeF size(shown.width() * z, shown.height() * z);
    // Centred when smaller than the view, scrolled otherwise.
    const double x = size.width() < width() ? (width() - size.width()) / 2.0 : -m_scroll.x();
    const double y = size.height() < height() ? (height() - size.height()) / 2.0 : -m_scroll.y();
    return {QPointF(x, y), size};
}

QSize PhotoView::displayedExtent() const {
    const QSizeF size = displayRect().size();
    // This is the part of the widget the photo actually covers: its shown size, capped at the
    // widget's size.
    return {std::min(width(), int(std::lround(size.width()))),
            std::min(height(), int(std::lround(size.height())))};
}

QPointF PhotoView::viewToPhoto(QPointF p) const {
    const QRectF r = displayRect();
    const double z = m_zoom / 100.0;
    return {(p.x() - r.x()) / z, (p.y() - r.y()) / z};
}

QRectF PhotoView::photoToViewRect(const QRect& rect) const {
    const QRectF r = displayRect();
    const double z = m_zoom / 100.0;
    return {r.x() + rect.x() * z, r.y() + rect.y() * z, rect.width() * z, rect.height() * z};
}

QPolygonF PhotoView::photoToViewPolygon(const QPolygon& polygon) const {
    const QRectF r = displayRect();
    const double z = m_zoom / 100.0;
    QPolygonF out;
    out.reserve(polygon.size());
    for (const QPoint& p : polygon)
        out.append(QPointF(r.x() + (p.x() + 0.5) * z, r.y() + (p.y() + 0.5) * z));
    return out;
}

void PhotoView::setInteraction(Interaction interaction) {
    // Switching tools ends any drag in progress and discards an unfinished lasso.
    m_interaction = interaction;
    m_dragging = false;
    m_lasso.clear();
}

void PhotoView::setSelection(const PhotoSelection& selection) {
    m_selection = selection;
    // Resetting the interval restarts the dash timer; unlike clearSelection, this always emits
    // selectionChanged, even for an empty selection.
    m_ants->setInterval(150);
    if (hasSelection())
        m_ants->start();
    else
        m_ants->stop();
    update();
    emit selectionChanged();
}

void PhotoView::clearSelection() {
    const bool had = hasSelection();
    m_selection = PhotoSelection();
    m_ants->stop();
    update();
    if (had)
        emit selectionChanged();
}

void PhotoView::invalidateCache() {
    m_scaledCache = QImage();
    m_cacheSize = QSize();
}

void PhotoView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_autoFit)
        fit();
}

void PhotoView::mousePressEvent(QMouseEvent* event) {
    const QPoint photoPoint = viewToPhoto(event->position()).toPoint();
    // pressed is emitted for every button and mode, before the view's own handling.
    emit pressed(event->button(), photoPoint);
    m_dragStartView = event->position().toPoint();
    if (event->button() == Qt::RightButton &&
        (m_interaction == Interaction::LassoSelect || m_interaction == Interaction::RectangleSelect ||
         m_interaction == Interaction::MagicWand)) {
        clearSelection();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    switch (m_interaction) {
    case Interaction::Scroll:
        m_dragging = true;
        m_dragStartScroll = m_scroll;
        break;
    case Interaction::RectangleSelect:
        m_dragging = true;
        m_rectStart = m_rectEnd = photoPoint;
        break;
    case Interaction::LassoSelect:
        // With Ctrl held, the lasso tool makes a magic-wand selection at the click and starts no
        // drag.
        if (event->modifiers() & Qt::ControlModifier) {
            setSelection(PhotoSelection::MagicWand(m_photo, photoPoint));
            return;
        }
        m_dragging = true;
        m_lasso = QPolygon{photoPoint};
        break;
    case Interaction::MagicWand:
        setSelection(PhotoSelection::MagicWand(m_photo, photoPoint));
        break;
    case Interaction::None:
        break;
    }
}

void PhotoView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging)
        return;
    const QPoint photoPoint = viewToPhoto(event->position()).toPoint();
    switch (m_interaction) {
    case Interaction::Scroll:
        // The photo follows the mouse: the offset falls by the distance moved since the press,
        // then is clamped.
        setScrollOffset(m_dragStartScroll - (event->position().toPoint() - m_dragStartView));
        break;
    case Interaction::RectangleSelect:
        m_rectEnd = photoPoint;
        update();
        break;
    case Interaction::LassoSelect:
        // Only new points are appended, so a mouse held still adds no duplicate vertices.
        if (m_lasso.isEmpty() || m_lasso.constLast() != photoPoint)
            m_lasso.append(photoPoint);
        update();
        break;
    default:
        break;
    }
}

void PhotoView::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    if (m_interaction == Interaction::RectangleSelect) {
        const QRect rect = QRect(m_rectStart, m_rectEnd).normalized();
        // A click with little or no drag (both sides at most 1 pixel) clears the selection instead
        // of making a tiny one.
        if (rect.width() > 1 || rect.height() > 1)
            setSelection(PhotoSelection::Rectangle(rect, m_photo.size()));
        else
            clearSelection();
    } else if (m_interaction == Interaction::LassoSelect) {
        // The lasso is copied and emptied first, so the next paint draws no unfinished lasso.
        const QPolygon lasso = m_lasso;
        m_lasso.clear();
        // Fewer than three points enclose no area, so the selection is cleared.
        if (lasso.size() >= 3)
            setSelection(PhotoSelection::Lasso(lasso, m_photo.size()));
        else
            clearSelection();
    }
    update();
}

void PhotoView::keyPressEvent(QKeyEvent* event) {
    emit keyPressed(event->key(), event->modifiers());
    // The key still goes to the base class, so default key handling runs.
    QWidget::keyPressEvent(event);
}

void PhotoView::setSelectionOutlineShown(bool shown) {
    if (shown == m_outlineShown)
        return;
    m_outlineShown = shown;
    update();
}

void PhotoView::drawSelection(QPainter& painter) const {
    if (!m_outlineShown)
        return;
    QPainterPath path;
    // An outline still being dragged is drawn instead of the stored selection.
    if (m_dragging && m_interaction == Interaction::RectangleSelect) {
        path.addRect(photoToViewRect(QRect(m_rectStart, m_rectEnd).normalized()));
    } else if (m_dragging && m_interaction == Interaction::LassoSelect && m_lasso.size() > 1) {
        path.addPolygon(photoToViewPolygon(m_lasso));
    } else if (m_selection.kind() == PhotoSelection::Kind::Rectangle) {
        path.addRect(photoToViewRect(m_selection.bounds()));
    } else if (m_selection.kind() == PhotoSelection::Kind::Lasso) {
        QPolygonF polygon = photoToViewPolygon(m_selection.polygon());
        // Repeating the first point closes the stored lasso's outline.
        polygon.append(polygon.constFirst());
        path.addPolygon(polygon);
    } else if (m_selection.kind() == PhotoSelection::Kind::MagicWand ||
               m_selection.kind() == PhotoSelection::Kind::Mask) {
        // The region's outline: the edges between selected and unselected
        // pixels; a soft edge is outlined where it is half selected.
        const QImage& mask = m_selection.mask();
        const QRect b = m_selection.bounds();
        const QRectF r = displayRect();
        const double z = m_zoom / 100.0;
        // A Mask counts a pixel as selected from 128 upward; a magic-wand mask counts any nonzero
        // value.
        const int least = m_selection.kind() == PhotoSelection::Kind::Mask ? 128 : 1;
        auto inside = [&](int x, int y) {
            return mask.rect().contains(x, y) && mask.constScanLine(y)[x] >= least;
        };
        // The loops run one past the bounds so the right and bottom edges are found too; inside is
        // false beyond the mask, so border pixels get edges there.
        for (int y = b.top(); y <= b.bottom() + 1; ++y)
            for (int x = b.left(); x <= b.right() + 1; ++x) {
                const bool here = inside(x, y);
                // A vertical segment is drawn on the left side of pixel x where it differs from
                // its left neighbour, and a horizontal one on its top side where it differs from
                // the pixel above.
                if (here != inside(x - 1, y)) {
                    path.moveTo(r.x() + x * z, r.y() + y * z);
                    path.lineTo(r.x() + x * z, r.y() + (y + 1) * z);
                }
                if (here != inside(x, y - 1)) {
                    path.moveTo(r.x() + x * z, r.y() + y * z);
                    path.lineTo(r.x() + (x + 1) * z, r.y() + y * z);
                }
            }
    }
    if (path.isEmpty())
        return;
    painter.setBrush(Qt::NoBrush);
    // A white line under black dashes keeps the outline visible on both light and dark parts of
    // the photo.
    painter.setPen(QPen(Qt::white, 1));
    painter.drawPath(path);
    QPen dashes(Qt::black, 1, Qt::CustomDashLine);
    dashes.setDashPattern({4, 4});
    dashes.setDashOffset(m_antsPhase);
    painter.setPen(dashes);
    painter.drawPath(path);
}

void PhotoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_photo.isNull())
        return;
    const QRectF target = displayRect();
    const QSize pixels = target.size().toSize();
    if (pixels.isEmpty())
        return;
    if (!m_preview.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_preview);
    } else if (pixels == m_photo.size()) {
        painter.drawImage(target.topLeft(), m_photo);
    } else if (qint64(pixels.width()) * pixels.height() >
               4 * qint64(std::max(1, width())) * std::max(1, height())) {
        // Zoomed far in: scale only the part that is visible.
        const QRectF visible = target.intersected(QRectF(rect()));
        const double z = m_zoom / 100.0;
        const QRectF source((visible.x() - target.x()) / z, (visible.y() - target.y()) / z,
                            visible.width() / z, visible.height() / z);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(visible, m_photo, source);
    } else {
        // Large photos are scaled once per size, not at every repaint.
        if (m_cacheSize != pixels) {
            m_scaledCache = m_photo.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB32);
            m_cacheSize = pixels;
        }
        painter.drawImage(target.topLeft(), m_scaledCache);
    }
    // No selection outline is drawn over a preview.
    if (m_preview.isNull())
        drawSelection(painter);
}
