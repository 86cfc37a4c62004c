#include "imaging/PhotoRotation.h"

#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

struct Bg {
    std::uint8_t b, g, r;
};

inline std::uint8_t Blend(int a, int b, int weight) {
    // weight 0..256 is the share of b.
    return std::uint8_t((a * (256 - weight) + b * weight + 128) >> 8);
}

// One source sample position split into a whole pixel and the share of the next.
struct Tap {
    int index;  // the left (upper) pixel; index + 1 is the right (lower) one
    int weight; // share of index + 1, 0..256
};

inline Tap MakeTap(double position) {
    const double floorPos = std::floor(position);
    int weight = int(std::lround((position - floorPos) * 256.0));
    int index = int(floorPos);
    if (weight == 256) {
        weight = 0;
        ++index;
    }
    return {index, weight};
}

// Horizontal shear: row y of the output (centre cyOut) reads the source row y
// shifted by factor x its distance from the centre. Both pictures share their
// rows; widths and centres differ.
QImage ShearX(const QImage& src, double factor, int outWidth, Bg bg) {
    const int w = src.width(), h = src.height();
    QImage out(outWidth, h, QImage::Format_BGR888);
    const double srcCx = w / 2.0, outCx = outWidth / 2.0, cy = h / 2.0;
    for (int y = 0; y < h; ++y) {
        const double shift = factor * (y + 0.5 - cy);
        // Output pixel x (centre x + 0.5 - outCx) reads source centre u + 0.5 - srcCx.
        const Tap t = MakeTap(0.5 - outCx - shift + srcCx - 0.5);
        const std::uint8_t* s = src.constScanLine(y);
        std::uint8_t* d = out.scanLine(y);
        for (int x = 0; x < outWidth; ++x, d += 3) {
            const int i0 = x + t.index, i1 = i0 + 1;
            const bool in0 = i0 >= 0 && i0 < w, in1 = i1 >= 0 && i1 < w;
            const std::uint8_t* p0 = in0 ? s + 3 * i0 : nullptr;
            const std::uint8_t* p1 = in1 ? s + 3 * i1 : nullptr;
            d[0] = Blend(p0 ? p0[0] : bg.b, p1 ? p1[0] : bg.b, t.weight);
            d[1] = Blend(p0 ? p0[1] : bg.g, p1 ? p1[1] : bg.g, t.weight);
            d[2] = Blend(p0 ? p0[2] : bg.r, p1 ? p1[2] : bg.r, t.weight);
        }
    }
    return out;
}

// Vertical shear: column x of the output reads the source column x shifted by
// factor x its distance from the centre. Walks rows so memory is read in order.
QImage ShearY(const QImage& src, double factor, int outHeight, Bg bg) {
    const int w = src.width(), h = src.height();
    QImage out(w, outHeight, QImage::Format_BGR888);
    const double srcCy = h / 2.0, outCy = outHeight / 2.0, cx = w / 2.0;
    std::vector<Tap> taps(std::size_t(std::max(w, 0)));
    for (int x = 0; x < w; ++x) {
        const double shift = factor * (x + 0.5 - cx);
        taps[std::size_t(x)] = MakeTap(0.5 - outCy - shift + srcCy - 0.5);
    }
    for (int y = 0; y < outHeight; ++y) {
        std::uint8_t* d = out.scanLine(y);
        for (int x = 0; x < w; ++x, d += 3) {
            const Tap& t = taps[std::size_t(x)];
            const int j0 = y + t.index, j1 = j0 + 1;
            const std::uint8_t* p0 = j0 >= 0 && j0 < h ? src.constScanLine(j0) + 3 * x : nullptr;
            const std::uint8_t* p1 = j1 >= 0 && j1 < h ? src.constScanLine(j1) + 3 * x : nullptr;
            d[0] = Blend(p0 ? p0[0] : bg.b, p1 ? p1[0] : bg.b, t.weight);
            d[1] = Blend(p0 ? p0[1] : bg.g, p1 ? p1[1] : bg.g, t.weight);
            d[2] = Blend(p0 ? p0[2] : bg.r, p1 ? p1[2] : bg.r, t.weight);
        }
    }
    return out;
}

} // namespace

namespace {

// The size of a picture turned by less than a quarter turn.
QSize shearedSize(QSize size, double rest) {
    const double t = rest * std::numbers::pi / 180.0;
    const double c = std::cos(t), s = std::sin(t);
    return {int(std::ceil(size.width() * std::abs(c) + size.height() * std::abs(s) - 1e-9)),
            int(std::ceil(size.width() * std::abs(s) + size.height() * std::abs(c) - 1e-9))};
}

} // namespace

QSize RotatedSize(QSize size, double degrees) {
    if (degrees == 0.0 || !std::isfinite(degrees))
        return size;
    const long turns = std::lround(degrees / 90.0);
    const double rest = degrees - 90.0 * double(turns);
    if (turns % 2 != 0)
        size.transpose();
    return rest == 0.0 ? size : shearedSize(size, rest);
}

QImage RotateAntialiased(const QImage& picture, double degrees, QRgb background) {
    if (picture.isNull())
        return QImage();
    QImage src =
        picture.format() == QImage::Format_BGR888 ? picture : picture.convertToFormat(QImage::Format_BGR888);
    if (degrees == 0.0 || !std::isfinite(degrees))
        return src;

    // Whole quarter turns are exact pixel moves.
    const long turns = std::lround(degrees / 90.0);
    const double rest = degrees - 90.0 * double(turns);
    const int quarter = int(((turns % 4) + 4) % 4);
    if (quarter != 0) {
        // QTransform turns clockwise on the screen for a positive angle.
        src = src.transformed(QTransform().rotate(-90.0 * quarter)).convertToFormat(QImage::Format_BGR888);
    }
    if (rest == 0.0)
        return src;

    // A counter-clockwise turn by t, as x' = x cos t + y sin t, y' = -x sin t + y cos t
    // (y downwards), is shear x by tan(t/2), shear y by -sin t, shear x by tan(t/2).
    const double t = rest * std::numbers::pi / 180.0;
    const double a = std::tan(t / 2.0), b = -std::sin(t);
    const int w = src.width(), h = src.height();
    const QSize out = shearedSize(src.size(), rest);
    const int outW = out.width(), outH = out.height();
    // The first shear's picture holds all of the sheared source, plus a pixel
    // either side for the blended edge; the later steps read background beyond it.
    const int midW = int(std::ceil(w + std::abs(a) * h)) + 2;
    const Bg bg{std::uint8_t(qBlue(background)), std::uint8_t(qGreen(background)),
                std::uint8_t(qRed(background))};
    // Output coordinates relative to the centre: the shears map a source point p
    // to R p, so each step reads its source at the inverse shear.
    const QImage first = ShearX(src, a, midW, bg);
    const QImage second = ShearY(first, b, outH, bg);
    return ShearX(second, a, outW, bg);
}
