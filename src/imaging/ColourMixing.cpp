/*
 * Per-channel floating-point blending of one picture over another, and recolouring by brightness,
 * both done directly on scan lines. MakeEditable brings the picture to one of four byte layouts,
 * LayoutOf gives the channel offsets for that layout, and each operation fills a lookup table of
 * final bytes so the per-pixel loop only indexes it.
 */
#include "imaging/ColourMixing.h"
#include "imaging/Rounding.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <cstdint>

namespace {

std::uint8_t ToByte(long double v) {
    const long double r = RoundHalfEven(v);
    // Clamps after rounding, so 300.2 becomes 255 and a negative value becomes 0.
    return std::uint8_t(r < 0 ? 0 : r > 255 ? 255 : int(r));
}

bool MakeEditable(QImage& picture) {
    if (picture.isNull())
        return false;
    switch (picture.format()) {
    case QImage::Format_BGR888:
    case QImage::Format_RGB888:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        return true;
    default:
        // Any other format is converted, so LayoutOf only ever sees one of the four formats listed
        // above.
        picture = picture.convertToFormat(QImage::Format_BGR888);
        return true;
    }
}

// Byte offsets of red, green and blue in a pixel, and the pixel's size.
struct Layout {
    int red, green, blue, bytes;
};

Layout LayoutOf(const QImage& picture) {
    switch (picture.format()) {
    case QImage::Format_RGB888:
        return {0, 1, 2, 3};
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        // 0xAARRGGBB in the machine's order.
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
            return {2, 1, 0, 4};
        else
            return {1, 2, 3, 4};
    default:
        // Reached by BGR888, the only other format MakeEditable leaves.
        return {2, 1, 0, 3};
    }
}

} // namespace

int BlendChannel(int Percent, int colour, int picture) {
    Percent = std::clamp(Percent, 0, 100);
    const float w = float(Percent / 100.0L);
    const float u = float(1.0L - w);
    // Example: Percent 25, colour 200 and picture 101 give 50 + 75.75 = 125.75, which ToByte makes
    // 126.
    return ToByte((long double)colour * w + (long double)picture * u);
}

void BlendColor(int Percent, QImage& Picture, const QImage& ColourPicture) {
    if (!MakeEditable(Picture) || ColourPicture.isNull())
        return;
    Percent = std::clamp(Percent, 0, 100);
    QImage stretched(Picture.size(), QImage::Format_BGR888);
    {
        QPainter painter(&stretched);
        // With smooth transforms off the stretch samples the nearest pixel, so every stretched
        // byte is a byte of ColourPicture.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(stretched.rect(), ColourPicture);
    }
    // Every result depends only on the two bytes, so the extended-precision
    // sum is worked out once per pair.
    static thread_local std::array<std::uint8_t, 65536> table;
    // The table is refilled in full on every call because it depends on Percent; thread_local only
    // keeps one 64 KB buffer per thread instead of one per call.
    for (int c = 0; c < 256; ++c)
        for (int p = 0; p < 256; ++p)
            table[std::size_t(c << 8 | p)] = std::uint8_t(BlendChannel(Percent, c, p));
    const Layout l = LayoutOf(Picture);
    for (int y = 0; y < Picture.height(); ++y) {
        std::uint8_t* p = Picture.scanLine(y);
        const std::uint8_t* c = stretched.constScanLine(y);
        for (int x = 0; x < Picture.width(); ++x, p += l.bytes, c += 3) {
            // The stretched copy is BGR888, so its red is byte 2 and its blue byte 0, whatever
            // Picture's layout.
            p[l.red] = table[std::size_t(c[2] << 8 | p[l.red])];
            p[l.green] = table[std::size_t(c[1] << 8 | p[l.green])];
            p[l.blue] = table[std::size_t(c[0] << 8 | p[l.blue])];
        }
    }
}

void TintPicture(QImage& Picture, int Red, int Green, int Blue) {
    if (!MakeEditable(Picture))
        return;
    const int tint[3] = {std::clamp(Red, 0, 255), std::clamp(Green, 0, 255), std::clamp(Blue, 0, 255)};
    // One row of results per channel maximum M, with F = M / 255 in extended precision.
    std::array<std::array<std::uint8_t, 3>, 256> table;
    for (int m = 0; m < 256; ++m) {
        const long double f = (long double)m / 255.0L;
        for (int k = 0; k < 3; ++k)
            table[std::size_t(m)][std::size_t(k)] = ToByte((long double)tint[k] * f);
    }
    const Layout l = LayoutOf(Picture);
    for (int y = 0; y < Picture.height(); ++y) {
        std::uint8_t* p = Picture.scanLine(y);
        for (int x = 0; x < Picture.width(); ++x, p += l.bytes) {
            // Example: tint (200, 100, 50) on pixel (128, 64, 0) uses M = 128 and gives (100, 50,
            // 25).
            const auto& t = table[std::max({p[l.red], p[l.green], p[l.blue]})];
            p[l.red] = t[0];
            p[l.green] = t[1];
            p[l.blue] = t[2];
        }
    }
}
