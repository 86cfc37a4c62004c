/*
 * Integer channel shifts and a coarse HSV variation, both applied to pictures in place. Prepare
 * brings a picture to one of four byte layouts and gives its channel offsets. ShiftIntensity then
 * maps each channel through a clamped table, while VaryHsv sends each pixel through VaryHsvRgb and
 * caches results by the pixel's channels scaled to 0..99. VaryHsvPixel runs the same model on a
 * single colour.
 */
#include "imaging/ColourVariation.h"
#include "imaging/Rounding.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

int RoundEven(double v) {
    return int(RoundHalfEven(v));
}

// Offsets of red, green and blue in a pixel and its size, for the formats the
// pictures are kept in.
struct Layout {
    int red, green, blue, bytes;
};

bool Prepare(QImage& picture, Layout& l) {
    if (picture.isNull())
        return false;
    switch (picture.format()) {
    case QImage::Format_BGR888:
        l = {2, 1, 0, 3};
        return true;
    case QImage::Format_RGB888:
        l = {0, 1, 2, 3};
        return true;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
            l = {2, 1, 0, 4};
        else
            l = {1, 2, 3, 4};
        return true;
    default:
        // The converted picture replaces the caller's, so the changes made afterwards land in the
        // BGR888 copy.
        picture = picture.convertToFormat(QImage::Format_BGR888);
        l = {2, 1, 0, 3};
        return true;
    }
}

struct Rgb {
    int r, g, b;
};

Rgb VaryHsvRgb(Rgb in, int dh, int ds, int dv) {
    // Each channel is scaled to 0..99: 128 becomes 128 / 255 x 99 = 49.69, rounded to 50.
    const int r = RoundEven(in.r / 255.0 * 99.0);
    const int g = RoundEven(in.g / 255.0 * 99.0);
    const int b = RoundEven(in.b / 255.0 * 99.0);
    const int v = std::max({r, g, b});
    const int m = std::min({r, g, b});
    const int d = v - m;
    // Saturation and hue use integer division, which truncates toward zero.
    const int s = v == 0 ? 0 : d * 99 / v;
    int h = 0;
    if (s != 0) {
        if (r == v)
            h = (g - b) * 60 / d;
        else if (g == v)
            h = (b - r) * 60 / d + 120;
        else
            h = (r - g) * 60 / d + 240;
        // A negative hue, which comes from a red maximum with blue above green, is brought back
        // into 0..359.
        if (h < 0)
            h += 360;
    }
    // Offsets are clamped, not wrapped, so a hue of 350 plus 20 stays at 359.
    const int H = std::clamp(h + dh, 0, 359);
    const int S = std::clamp(s + ds, 0, 99);
    const int V = std::clamp(v + dv, 0, 99);
    int outR, outG, outB;
    if (S == 0) {
        outR = outG = outB = V;
    } else {
        // 5940 is 60 x 99, so q is V x (1 - S/99 x e/60) and t is V x (1 - S/99 x (60 - e)/60),
        // each truncated, with e the position within the 60-degree sector k.
        const int e = H % 60, k = H / 60, sv = S * V;
        const int p = V - sv / 99;
        const int q = V - e * sv / 5940;
        const int t = V - (60 - e) * sv / 5940;
        switch (k) {
        case 0:
            outR = V, outG = t, outB = p;
            break;
        case 1:
            outR = q, outG = V, outB = p;
            break;
        case 2:
            outR = p, outG = V, outB = t;
            break;
        case 3:
            outR = p, outG = q, outB = V;
            break;
        case 4:
            outR = t, outG = p, outB = V;
            break;
        // Here k is 5, which covers hues 300..359.
        default:
            outR = V, outG = p, outB = q;
            break;
        }
    }
    auto back = [](int x) {
        return std::clamp(RoundEven(x / 99.0 * 255.0), 0, 255);
    };
    // Worked example: (255, 128, 0) scales to (99, 50, 0), giving v 99, s 99 and h 3000 / 99 = 30.
    // With no offsets, q and t are 99 - 294030 / 5940 = 50 and p is 0, so (99, 50, 0) scales back
    // to (255, 129, 0).
    return {back(outR), back(outG), back(outB)};
}

} // namespace

void ShiftIntensity(QImage& picture, int Red, int Green, int Blue) {
    Layout l;
    if (!Prepare(picture, l))
        return;
    std::uint8_t lut[3][256];
    const int amounts[3] = {Red, Green, Blue};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            lut[c][i] = std::uint8_t(std::clamp(i + amounts[c], 0, 255));
    for (int y = 0; y < picture.height(); ++y) {
        std::uint8_t* p = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x, p += l.bytes) {
            p[l.red] = lut[0][p[l.red]];
            p[l.green] = lut[1][p[l.green]];
            p[l.blue] = lut[2][p[l.blue]];
        }
    }
}

QRgb VaryHsvPixel(QRgb pixel, int Hue, int Saturation, int Value) {
    const Rgb out = VaryHsvRgb({qRed(pixel), qGreen(pixel), qBlue(pixel)}, Hue, Saturation, Value);
    // The alpha of pixel is dropped, and qRgb makes the result opaque.
    return qRgb(out.r, out.g, out.b);
}

void VaryHsv(QImage& picture, int Hue, int Saturation, int Value) {
    Layout l;
    if (!Prepare(picture, l))
        return;
    // The model sees each channel only through its 0..99 scale, so pixels are
    // looked up by their three scaled values (100^3 entries), filled on first use.
    std::vector<std::uint32_t> cache(100 * 100 * 100, 0xFFFFFFFFu);
    std::uint8_t scale[256];
    for (int i = 0; i < 256; ++i)
        scale[i] = std::uint8_t(RoundEven(i / 255.0 * 99.0));
    for (int y = 0; y < picture.height(); ++y) {
        std::uint8_t* p = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x, p += l.bytes) {
            // Example: scaled (99, 50, 0) gives key 995000.
            const std::size_t key = std::size_t(scale[p[l.red]]) * 10000 +
                                    std::size_t(scale[p[l.green]]) * 100 + scale[p[l.blue]];
            std::uint32_t& hit = cache[key];
            // All ones marks an empty entry; a result packs into 24 bits and can never equal it.
            if (hit == 0xFFFFFFFFu) {
                const Rgb out = VaryHsvRgb({p[l.red], p[l.green], p[l.blue]}, Hue, Saturation, Value);
                hit = std::uint32_t(out.r << 16 | out.g << 8 | out.b);
            }
            p[l.red] = std::uint8_t(hit >> 16);
            p[l.green] = std::uint8_t(hit >> 8);
            p[l.blue] = std::uint8_t(hit);
        }
    }
}
