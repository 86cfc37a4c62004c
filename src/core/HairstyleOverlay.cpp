#include "core/HairstyleOverlay.h"

#include "imaging/SoftEdges.h"

#include <QPainter>

HairstyleOverlay::HairstyleOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setCursor(Qt::PointingHandCursor);
}

void HairstyleOverlay::setPicture(QImage picture) {
    m_picture = picture.format() == QImage::Format_BGR888 ? std::move(picture)
                                                          : picture.convertToFormat(QImage::Format_BGR888);
    pictureChanged();
}

void HairstyleOverlay::setSmoothEdges(bool on) {
    if (on == m_smoothEdges)
        return;
    m_smoothEdges = on;
    pictureChanged();
}

void HairstyleOverlay::pictureChanged() {
    m_keyed = QImage();
    update();
}

void HairstyleOverlay::pictureChanged(const QRect& changed) {
    const QRect pixels = changed.intersected(m_picture.rect());
    if (pixels.isEmpty())
        return;
    // The transparent colour is the lower-left pixel's: when it changes, everything is keyed anew.
    if (pixels.contains(0, m_picture.height() - 1) || m_keyed.size() != m_picture.size() ||
        m_picture.format() != QImage::Format_BGR888)
        m_keyed = QImage();
    else
        keyPart(pixels);
    // Soft edges reach a few pixels beyond the change.
    const int reach = m_smoothEdges ? SoftEdges::SoftEdgeBand : 0;
    const QRect shown = pixels.adjusted(-reach, -reach, reach, reach);
    const double sx = double(width()) / m_picture.width();
    const double sy = double(height()) / m_picture.height();
    update(QRectF(shown.x() * sx, shown.y() * sy, shown.width() * sx, shown.height() * sy)
               .toAlignedRect()
               .adjusted(-2, -2, 2, 2));
}

void HairstyleOverlay::keyPart(const QRect& part) const {
    const QRgb key = transparentColor().rgb();
    if (m_smoothEdges) {
        SoftEdges::SoftenKeyedPart(m_picture, key, m_keyed, part);
        return;
    }
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const uchar* source = m_picture.constScanLine(y) + qsizetype(part.left()) * 3;
        auto* row = reinterpret_cast<QRgb*>(m_keyed.scanLine(y));
        for (int x = part.left(); x <= part.right(); ++x, source += 3) {
            const QRgb pixel = qRgb(source[2], source[1], source[0]);
            row[x] = pixel == key ? 0 : pixel; // opaque pixels are the same premultiplied
        }
    }
}

QColor HairstyleOverlay::transparentColor() const {
    if (m_picture.isNull())
        return Qt::white;
    return m_picture.pixelColor(0, m_picture.height() - 1);
}

void HairstyleOverlay::drawInto(QPainter& painter, const QRect& target) const {
    if (m_picture.isNull() || target.isEmpty())
        return;
    if (m_keyed.isNull() && m_smoothEdges)
        m_keyed = SoftEdges::SoftenKeyedPicture(m_picture, transparentColor().rgb());
    if (m_keyed.isNull()) {
        m_keyed = m_picture.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = transparentColor().rgb();
        for (int y = 0; y < m_keyed.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(m_keyed.scanLine(y));
            for (int x = 0; x < m_keyed.width(); ++x)
                if (row[x] == key)
                    row[x] = 0;
        }
        m_keyed = m_keyed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != m_keyed.size());
    painter.drawImage(target, m_keyed);
    painter.restore();
}

void HairstyleOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawInto(painter, rect());
}
