/*
 * Holds a photo kept in 24-bit BGR form, works out from the zoom and scroll offset where it sits
 * in the widget, and paints it on white. The zoom either follows the view size, recomputed on
 * every resize and every photo change while auto-fit is on, or is whatever the caller last set.
 * Painting takes one of three paths: the photo as it is at its own size, only the visible part
 * scaled when zoomed far in, or a scaled copy cached until the display size changes. Every change
 * of zoom or photo drops that cache.
 */
#include "document/PhotoView.h"

#include <QPainter>
#include <QResizeEvent>

PhotoView::PhotoView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

void PhotoView::setPhoto(QImage photo) {
    // A photo already in BGR888 is moved in without conversion; any other format is converted, so
    // m_photo, and what photoForEditing hands out, stays in this one format.
    m_photo = photo.format() == QImage::Format_BGR888 ? std::move(photo)
                                                      : photo.convertToFormat(QImage::Format_BGR888);
    photoChanged();
}

void PhotoView::photoChanged() {
    if (m_autoFit)
        fit();
    invalidateCache();
    update();
}

void PhotoView::fit() {
    // The scroll offset goes back to zero because a fitted photo never exceeds the view on either
    // side.
    m_zoom = fittedZoom();
    m_scroll = {};
    invalidateCache();
    update();
}

double PhotoView::fittedZoom() const {
    // With no photo or a view of no size there is nothing to divide by, so the zoom falls back to
    // 100.
    if (m_photo.isNull() || width() <= 0 || height() <= 0)
        return 100.0;
    // The smaller ratio keeps both sides inside: an 800x600 photo in a 400x400 view gives min(0.5,
    // 0.667), so 50%, shown 400x300 with 50 pixels of white above and below.
    return 100.0 * qMin(double(width()) / m_photo.width(), double(height()) / m_photo.height());
}

void PhotoView::setZoom(double percent) {
    // Written as a negated comparison so NaN is turned away along with zero and negatives.
    if (!(percent > 0.0))
        return;
    m_zoom = percent;
    invalidateCache();
    update();
}

void PhotoView::setAutoFit(bool on, bool refit) {
    m_autoFit = on;
    if (on && refit)
        fit();
}

void PhotoView::setScrollOffset(QPoint offset) {
    m_scroll = offset;
    // Scrolling moves the photo without changing its scaled size, so the cache stays valid.
    update();
}

QRectF PhotoView::displayRect() const {
    if (m_photo.isNull())
        return {};
    const double z = zoom() / 100.0;
    const QSizeF size(m_photo.width() * z, m_photo.height() * z);
    // Centred when smaller than the view, scrolled otherwise.
    const double x = size.width() < width() ? (width() - size.width()) / 2.0 : -m_scroll.x();
    const double y = size.height() < height() ? (height() - size.height()) / 2.0 : -m_scroll.y();
    return {QPointF(x, y), size};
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

void PhotoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_photo.isNull())
        return;
    const QRectF target = displayRect();
    const QSize pixels = target.size().toSize();
    if (pixels.isEmpty())
        return;
    if (pixels == m_photo.size()) {
        painter.drawImage(target.topLeft(), m_photo);
        return;
    }
    // Taken when the scaled photo would have over four times the view's pixels: a 400x300 view
    // allows 480000, so a 1000x1000 display goes this way; the products are 64-bit and the view
    // size at least 1.
    if (qint64(pixels.width()) * pixels.height() > 4 * qint64(qMax(1, width())) * qMax(1, height())) {
        // Zoomed far in: scale only the part that is visible.
        const QRectF visible = target.intersected(QRectF(rect()));
        const double z = zoom() / 100.0;
        // Maps the visible rectangle back to photo pixels by dividing its offset from the photo's
        // corner, and its size, by the zoom.
        const QRectF source((visible.x() - target.x()) / z, (visible.y() - target.y()) / z,
                            visible.width() / z, visible.height() / z);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(visible, m_photo, source);
        return;
    }
    // Large photos are scaled once per size, not at every repaint.
    if (m_cacheSize != pixels) {
        m_scaledCache = m_photo.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGB32);
        m_cacheSize = pixels;
    }
    painter.drawImage(target.topLeft(), m_scaledCache);
}
