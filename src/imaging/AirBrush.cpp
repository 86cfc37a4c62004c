/*
 * Clips and blends one round dab of the brush colour into a picture; the setters keep size and
 * intensity within the header's bounds. Dab writes 24-bit BGR pictures byte by byte through
 * scanLine and every other format through pixel and setPixel, using the same per-channel blend
 * either way.
 */
#include "imaging/AirBrush.h"

#include "imaging/RetouchPixels.h"

void AirBrush::setSize(int size) {
    // Out-of-range values are dropped, not clamped: setSize(25) keeps the previous size.
    if (size >= MinSize && size <= MaxSize)
        m_size = size;
}

void AirBrush::setIntensity(int intensity) {
    if (intensity >= MinIntensity && intensity <= MaxIntensity)
        m_intensity = intensity;
}

QRect AirBrush::Dab(QImage& picture, QPoint centre) const {
    if (picture.isNull())
        return {};
    const QRgb white = qRgb(255, 255, 255);
    // Forcing the alpha byte makes the white comparison independent of whatever alpha m_color
    // holds.
    const QRgb colour = m_color | 0xFF000000u;
    if (colour == white)
        return {}; // the whole brush is the transparent colour
    const int s = m_size;
    // Size 15 at centre (10, 10) gives topLeft (3, 3), so the square runs from 3 to 17; size 4 at
    // (0, 0) gives topLeft (-2, -2), clipped to the 2 x 2 square at the origin.
    const QPoint topLeft = centre - QPoint(s / 2, s / 2);
    const QRect square = QRect(topLeft, QSize(s, s)).intersected(picture.rect());
    if (square.isEmpty())
        return {};
    const int k = m_intensity;
    const int cr = qRed(colour), cg = qGreen(colour), cb = qBlue(colour);
    const bool bgr = picture.format() == QImage::Format_BGR888;
    for (int y = square.top(); y <= square.bottom(); ++y) {
        const int j = y - topLeft.y();
        uchar* row = bgr ? picture.scanLine(y) : nullptr;
        for (int x = square.left(); x <= square.right(); ++x) {
            // Circle positions are taken relative to the unclipped square, so a dab cut by the
            // picture edge keeps its shape.
            if (!RetouchPixels::InBrushCircle(x - topLeft.x(), j, s))
                continue;
            if (bgr) {
                // In this format the bytes lie B, G, R in memory.
                uchar* p = row + qsizetype(x) * 3;
                const int b = RetouchPixels::BlendChannel(p[0], cb, k);
                const int g = RetouchPixels::BlendChannel(p[1], cg, k);
                const int r = RetouchPixels::BlendChannel(p[2], cr, k);
                if (r == 255 && g == 255 && b == 255)
                    continue;
                p[0] = uchar(b);
                p[1] = uchar(g);
                p[2] = uchar(r);
            } else {
                const QRgb old = picture.pixel(x, y);
                const int r = RetouchPixels::BlendChannel(qRed(old), cr, k);
                const int g = RetouchPixels::BlendChannel(qGreen(old), cg, k);
                const int b = RetouchPixels::BlendChannel(qBlue(old), cb, k);
                if (r == 255 && g == 255 && b == 255)
                    continue;
                picture.setPixel(x, y, qRgb(r, g, b));
            }
        }
    }
    return square;
}
