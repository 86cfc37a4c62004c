#include "imaging/SoftEdges.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace SoftEdges {
namespace {

// How much of a pixel's alpha its distance to the background leaves: next to it
// most of it, further in all of it (the band still frees the colours of the
// fringe).
constexpr std::array<double, SoftEdgeBand + 1> kFeather{0.0, 0.7, 1.0};
// Below this share of the strongest hair colour around, a pixel counts as
// mixed with the background.
constexpr double kTexture = 0.7;

int KeyDistance(QRgb colour, QRgb key) {
    return std::max({std::abs(qRed(colour) - qRed(key)), std::abs(qGreen(colour) - qGreen(key)),
                     std::abs(qBlue(colour) - qBlue(key))});
}

int Channel(int colour, int key, double alpha) {
    const double unmixed = key + (colour - key) / alpha;
    return std::clamp(int(std::lround(unmixed)), 0, 255);
}

// Reads pixels of a 24-bit (blue, green, red) or 32-bit picture; anything else is
// converted once.
class Pixels {
public:
    explicit Pixels(const QImage& picture)
        : m_image(picture.format() == QImage::Format_BGR888 || picture.format() == QImage::Format_RGB32
                      ? picture
                      : picture.convertToFormat(QImage::Format_RGB32)),
          m_bgr(m_image.format() == QImage::Format_BGR888) {}

    QRgb at(int x, int y) const {
        const uchar* row = m_image.constScanLine(y);
        if (m_bgr) {
            const uchar* p = row + qsizetype(x) * 3;
            return qRgb(p[2], p[1], p[0]);
        }
        return reinterpret_cast<const QRgb*>(row)[x] | 0xFF000000u;
    }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

private:
    QImage m_image;
    bool m_bgr;
};

QRgb SoftPixel(const Pixels& pixels, QRgb key, int x, int y) {
    const QRgb colour = pixels.at(x, y);
    if (colour == key)
        return 0;
    int nearest = SoftEdgeBand + 1; // chessboard distance to the background
    int strongest = KeyDistance(colour, key);
    const int left = std::max(0, x - SoftEdgeBand);
    const int right = std::min(pixels.width() - 1, x + SoftEdgeBand);
    const int top = std::max(0, y - SoftEdgeBand);
    const int bottom = std::min(pixels.height() - 1, y + SoftEdgeBand);
    for (int v = top; v <= bottom; ++v)
        for (int u = left; u <= right; ++u) {
            const QRgb other = pixels.at(u, v);
            if (other == key)
                nearest = std::min(nearest, std::max(std::abs(u - x), std::abs(v - y)));
            else
                strongest = std::max(strongest, KeyDistance(other, key));
        }
    if (nearest > SoftEdgeBand)
        return colour;
    // The share of the hair around in this pixel's colour; the rest is background.
    // Hair that is only a little lighter than its darkest neighbour is texture,
    // not background mixed in: it stays as it is.
    double cover = double(KeyDistance(colour, key)) / strongest;
    if (cover >= kTexture)
        cover = 1.0;
    const int alpha = int(std::lround(255.0 * cover * kFeather[std::size_t(nearest)]));
    if (alpha == 0)
        return 0;
    return qPremultiply(qRgba(Channel(qRed(colour), qRed(key), cover),
                              Channel(qGreen(colour), qGreen(key), cover),
                              Channel(qBlue(colour), qBlue(key), cover), alpha));
}

} // namespace

QImage SoftenKeyedPicture(const QImage& picture, QRgb key) {
    QImage soft(picture.size(), QImage::Format_ARGB32_Premultiplied);
    if (!soft.isNull())
        SoftenKeyedPart(picture, key, soft, picture.rect());
    return soft;
}

void SoftenKeyedPart(const QImage& picture, QRgb key, QImage& soft, const QRect& changed) {
    if (picture.isNull() || soft.size() != picture.size() ||
        soft.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    const QRect part = changed.adjusted(-SoftEdgeBand, -SoftEdgeBand, SoftEdgeBand, SoftEdgeBand)
                           .intersected(picture.rect());
    if (part.isEmpty())
        return;
    const Pixels pixels(picture);
    key |= 0xFF000000u;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(soft.scanLine(y));
        for (int x = part.left(); x <= part.right(); ++x)
            row[x] = SoftPixel(pixels, key, x, y);
    }
}

} // namespace SoftEdges
