/*
 * Keeps a hairstyle bitmap in 24-bit BGR form and draws it over the photo with its lower-left
 * colour left out. The keyed, premultiplied copy in m_keyed is a lazy cache. New pictures,
 * in-place edits, edge-mode changes and turns that change the drawing clear it, and drawInto
 * rebuilds it at the next paint from the picture or from its turned copy. When nothing is turned,
 * pictureChanged(rect) can instead patch just one region of the cache. DrawPicture repeats the
 * same keying and turning without any cache, for pictures that have no overlay.
 */
#include "core/HairstyleOverlay.h"

#include "imaging/HairstyleLayer.h"
#include "imaging/SoftEdges.h"

#include <QPainter>
#include <cmath>

HairstyleOverlay::HairstyleOverlay(QWidget* parent) : QWidget(parent) {
    // A translucent background lets the photo show through wherever keyed pixels were cleared.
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
    if (turned()) {
        // A turned picture is turned and keyed anew as a whole.
        m_keyed = QImage();
        update();
        return;
    }
    // The transparent colour is the lower-left pixel's: when it changes, everything is keyed anew.
    if (pixels.contains(0, m_picture.height() - 1) || m_keyed.size() != m_picture.size() ||
        m_picture.format() != QImage::Format_BGR888)
        m_keyed = QImage();
    else
        keyPart(pixels);
    // Soft edges reach a few pixels beyond the change.
    const int reach = m_smoothEdges ? SoftEdges::SoftEdgeBand : 0;
    const QRect shown = pixels.adjusted(-reach, -reach, reach, reach);
    // Example: a 200-pixel-wide picture in a 400-pixel-wide control gives sx = 2, so changed
    // columns 10..14 repaint control columns 20..29, plus the soft-edge reach and a two-pixel
    // margin.
    const double sx = double(width()) / m_picture.width();
    const double sy = double(height()) / m_picture.height();
    update(QRectF(shown.x() * sx, shown.y() * sy, shown.width() * sx, shown.height() * sy)
               .toAlignedRect()
               .adjusted(-2, -2, 2, 2));
}

void HairstyleOverlay::keyPart(const QRect& part) const {
    // Rows of m_keyed are written directly, so callers must first ensure the cache has the
    // picture's size; BGR888 stores blue, green, red in that byte order, hence source[2] is red.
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

void HairstyleOverlay::setTurn(double angle, bool mirrored, QSizeF placed) {
    if (angle == m_angle && mirrored == m_mirrored && placed == m_placed)
        return;
    // The turned picture depends on the proportions of the placed size, not on its scale.
    const auto proportion = [](QSizeF size) {
        return size.height() > 0 ? size.width() / size.height() : 0.0;
    };
    // A change of scale alone keeps the cache: 100x50 placed as 200x100 has proportion 2 both
    // times. Proportions are compared only when turned or mirrored, because an unturned picture
    // does not depend on them.
    const bool redraw =
        angle != m_angle || mirrored != m_mirrored ||
        ((angle != 0.0 || mirrored) && std::abs(proportion(placed) - proportion(m_placed)) > 1e-9);
    m_angle = angle;
    m_mirrored = mirrored;
    m_placed = placed;
    if (redraw)
        m_keyed = QImage();
    update();
}

QImage HairstyleOverlay::Keyed(const QImage& picture, bool smoothEdges) {
    // The key is the lower-left pixel of the picture passed in, which for a turned hairstyle is
    // the turned copy.
    const QRgb key = picture.pixel(0, picture.height() - 1);
    if (smoothEdges)
        return SoftEdges::SoftenKeyedPicture(picture, key);
    // After conversion to ARGB32 every pixel has alpha 255, as does the QRgb from pixel(), so the
    // equality test compares colours only; matches become fully transparent.
    QImage keyed = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < keyed.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if (row[x] == key)
                row[x] = 0;
    }
    return keyed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void HairstyleOverlay::drawInto(QPainter& painter, const QRect& target) const {
    if (m_picture.isNull() || target.isEmpty())
        return;
    if (m_keyed.isNull()) {
        // m_keyed is mutable, so this const draw can fill the cache on first use.
        m_keyed = turned() ? Keyed(HairstyleLayer::Turn(m_picture, m_placed, m_angle, m_mirrored).picture,
                                   m_smoothEdges)
                           : Keyed(m_picture, m_smoothEdges);
    }
    painter.save();
    // Smoothing is enabled only when the target size differs from the keyed size, so 1:1 draws
    // keep exact pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != m_keyed.size());
    painter.drawImage(target, m_keyed);
    painter.restore();
}

void HairstyleOverlay::DrawPicture(QPainter& painter, const QRect& target, const QImage& picture,
                                   bool smoothEdges, double angle, bool mirrored, QSizeF placed) {
    if (picture.isNull() || target.isEmpty())
        return;
    // Converting first gives Turn and Keyed the same 24-bit input that setPicture gives the
    // overlay.
    const QImage source = picture.convertToFormat(QImage::Format_BGR888);
    const QImage keyed =
        angle != 0.0 || mirrored
            ? Keyed(HairstyleLayer::Turn(source, placed, angle, mirrored).picture, smoothEdges)
            : Keyed(source, smoothEdges);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != keyed.size());
    painter.drawImage(target, keyed);
    painter.restore();
}

void HairstyleOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawInto(painter, rect());
}
