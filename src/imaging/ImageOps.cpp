/*
 * Pixel operations on 24-bit pictures in BGR888 layout, each converting its input to that format
 * first. Lanczos3Resample builds per-axis tap tables with contributions, then runs a horizontal
 * pass into floats and a vertical pass into bytes, both split into row bands through forRows.
 * EqualizeBrightness, Whiten and CutOut take an optional one-byte-per-pixel mask in the picture's
 * coordinates, where a null mask means the whole picture and nonzero values weight the change
 * through blend.
 */
#include "imaging/ImageOps.h"
#include "imaging/RowBands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace ImageOps {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Normalised sinc, sin(πx)/(πx), with the point at zero set to 1 so the centre tap never divides
// by zero.
double sinc(double x) {
    if (x == 0.0)
        return 1.0;
    x *= kPi;
    return std::sin(x) / x;
}

double lanczos3(double x) {
    x = std::abs(x);
    return x < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0;
}

// For each destination index, the contributing source indices and their weights.
struct Contributions {
    std::vector<int> first; // first source index
    std::vector<int> count; // number of source indices
    std::vector<float> weights;
    int stride = 0;
};

Contributions contributions(int sourceLength, int destLength) {
    Contributions c;
    const double scale = double(destLength) / sourceLength;
    // Enlarging keeps the kernel at three source pixels each way; shrinking widens it by the ratio
    // so every source pixel contributes. Shrinking 300 to 100 gives scale 1/3, stretch 3, support
    // 9 and a stride of 19 slots.
    const double stretch = scale < 1.0 ? 1.0 / scale : 1.0; // widen the filter when shrinking
    const double support = 3.0 * stretch;
    c.stride = int(std::ceil(support)) * 2 + 1;
    c.first.resize(destLength);
    c.count.resize(destLength);
    c.weights.assign(size_t(destLength) * c.stride, 0.0f);
    for (int d = 0; d < destLength; ++d) {
        // Destination pixel centres mapped back to source space: in that shrink, d = 0 lands at
        // 1.5, so taps run from floor(−7), clipped to 0, up to 11.
        const double centre = (d + 0.5) / scale; // in source coordinates
        int start = int(std::floor(centre - support + 0.5));
        int stop = int(std::floor(centre + support + 0.5));
        start = std::max(start, 0);
        stop = std::min(stop, sourceLength);
        double total = 0.0;
        std::vector<double> w;
        for (int s = start; s < stop; ++s) {
            const double weight = lanczos3((s + 0.5 - centre) / stretch);
            w.push_back(weight);
            total += weight;
        }
        // No taps inside the picture, or weights that cancel out: the nearest source pixel is
        // copied.
        if (w.empty() || total == 0.0) {
            start = std::clamp(int(centre), 0, sourceLength - 1);
            w.assign(1, 1.0);
            total = 1.0;
        }
        // Trim zero weights at both ends so the counts stay within the stride.
        size_t lo = 0, hi = w.size();
        // Drops taps from whichever end weighs less in magnitude until the count fits the slots
        // kept per destination pixel.
        while (hi - lo > size_t(c.stride)) {
            if (std::abs(w[lo]) <= std::abs(w[hi - 1]))
                ++lo;
            else
                --hi;
        }
        c.first[d] = start + int(lo);
        c.count[d] = int(hi - lo);
        for (size_t i = lo; i < hi; ++i)
            c.weights[size_t(d) * c.stride + (i - lo)] = float(w[i] / total);
    }
    return c;
}

uchar clampByte(float v) {
    return uchar(std::clamp(int(std::lround(v)), 0, 255));
}

// Runs body(y) for every row, in bands on both cores (see RunRowBands for
// how bodies must reach pixels); bytes is the size of the picture worked on.
template <typename Body> void forRows(int rows, std::int64_t bytes, Body body) {
    RunRowBands(rows, bytes, [&](int first, int last) {
        for (int y = first; y < last; ++y)
            body(y);
    });
}

bool selected(const QImage& mask, int x, int y) {
    return mask.isNull() || mask.constScanLine(y)[x] != 0;
}

// How much of a pixel a selection takes, 0..255: a soft edge takes part of it.
int weight(const QImage& mask, int x, int y) {
    return mask.isNull() ? 255 : mask.constScanLine(y)[x];
}

uchar blend(uchar was, uchar now, int weight) {
    // Weighted mix rounded to nearest: was 100, now 200, weight 128 gives (12700 + 25600 + 127) /
    // 255 = 150.
    return uchar((was * (255 - weight) + now * weight + 127) / 255);
}

} // namespace

QImage Lanczos3Resample(const QImage& sourceIn, QSize size) {
    if (sourceIn.isNull() || size.isEmpty())
        return {};
    const QImage source = sourceIn.convertToFormat(QImage::Format_BGR888);
    if (size == source.size())
        return source.copy();
    const int sw = source.width(), sh = source.height();
    const int dw = size.width(), dh = size.height();
    const Contributions cx = contributions(sw, dw);
    const Contributions cy = contributions(sh, dh);

    // Horizontal pass into floating point, then vertical pass into bytes.
    std::vector<float> middle(size_t(dw) * sh * 3);
    const uchar* sourceBits = source.constBits();
    const qsizetype sourceStride = source.bytesPerLine();
    // Each band writes only its own rows of middle, and floats keep the kernel's negative lobes
    // and overshoot until the final clamp.
    forRows(sh, std::int64_t(middle.size()) * 4, [&](int y) {
        const uchar* in = sourceBits + y * sourceStride;
        float* out = middle.data() + size_t(y) * dw * 3;
        for (int x = 0; x < dw; ++x) {
            const float* w = cx.weights.data() + size_t(x) * cx.stride;
            const uchar* p = in + size_t(cx.first[x]) * 3;
            float b = 0, g = 0, r = 0;
            for (int i = 0; i < cx.count[x]; ++i, p += 3) {
                b += w[i] * p[0];
                g += w[i] * p[1];
                r += w[i] * p[2];
            }
            out[x * 3] = b;
            out[x * 3 + 1] = g;
            out[x * 3 + 2] = r;
        }
    });
    QImage result(size, QImage::Format_BGR888);
    uchar* resultBits = result.bits();
    const qsizetype resultStride = result.bytesPerLine();
    // Each output row sums its weighted rows of middle into its own acc, so bands share only data
    // they read.
    forRows(dh, result.sizeInBytes(), [&](int y) {
        uchar* out = resultBits + y * resultStride;
        const float* w = cy.weights.data() + size_t(y) * cy.stride;
        std::vector<float> acc(size_t(dw) * 3, 0.0f);
        for (int i = 0; i < cy.count[y]; ++i) {
            const float* row = middle.data() + size_t(cy.first[y] + i) * dw * 3;
            const float weight = w[i];
            for (int k = 0; k < dw * 3; ++k)
                acc[k] += weight * row[k];
        }
        for (int k = 0; k < dw * 3; ++k)
            out[k] = clampByte(acc[k]);
    });
    return result;
}

void EqualizeBrightness(QImage& picture, const QImage& mask) {
    if (picture.isNull())
        return;
    if (picture.format() != QImage::Format_BGR888)
        picture = picture.convertToFormat(QImage::Format_BGR888);
    const int w = picture.width(), h = picture.height();
    auto luma = [](const uchar* p) {
        return (299 * p[2] + 587 * p[1] + 114 * p[0] + 500) / 1000;
    };
    std::array<qint64, 256> histogram{};
    qint64 total = 0;
    // Counts every pixel the mask touches at all, even faint soft-edge ones; the weights matter
    // only when the change is applied.
    for (int y = 0; y < h; ++y) {
        const uchar* row = picture.constScanLine(y);
        for (int x = 0; x < w; ++x)
            if (selected(mask, x, y)) {
                ++histogram[luma(row + x * 3)];
                ++total;
            }
    }
    if (total == 0)
        return;
    // Classic equalisation: the cumulative distribution, with the darkest
    // level present mapped to 0 and the full count to 255.
    std::array<int, 256> lut{};
    qint64 cumulative = 0;
    // The count at the lowest level present, subtracted so that level maps to 0; find_if always
    // finds one here because total is above zero.
    const qint64 darkest = *std::find_if(histogram.begin(), histogram.end(), [](qint64 n) { return n > 0; });
    for (int level = 0; level < 256; ++level) {
        cumulative += histogram[level];
        // With 100 pixels and 10 at the darkest level, a level whose cumulative count is 55 maps
        // to 45 × 255 / 90 = 127.5, rounded to 128; when every pixel shares one level the mapping
        // stays the identity.
        lut[level] = total == darkest
                         ? level
                         : int(std::lround(double(cumulative - darkest) * 255.0 / double(total - darkest)));
        lut[level] = std::clamp(lut[level], 0, 255);
    }
    uchar* bits = picture.bits(); // detaches here, on one thread
    const qsizetype stride = picture.bytesPerLine();
    forRows(h, picture.sizeInBytes(), [&](int y) {
        uchar* row = bits + y * stride;
        for (int x = 0; x < w; ++x) {
            const int w8 = weight(mask, x, y);
            if (w8 == 0)
                continue;
            uchar* p = row + x * 3;
            const double r = p[2], g = p[1], b = p[0];
            // Full-range YCbCr: only luma is replaced through the lookup and chroma is carried
            // over, so colours keep their hue while brightness is spread.
            const double Y = 0.299 * r + 0.587 * g + 0.114 * b;
            const double cb = -0.168736 * r - 0.331264 * g + 0.5 * b;
            const double cr = 0.5 * r - 0.418688 * g - 0.081312 * b;
            const double Yn = lut[std::clamp(int(std::lround(Y)), 0, 255)];
            p[2] = blend(p[2], clampByte(float(Yn + 1.402 * cr)), w8);
            p[1] = blend(p[1], clampByte(float(Yn - 0.344136 * cb - 0.714136 * cr)), w8);
            p[0] = blend(p[0], clampByte(float(Yn + 1.772 * cb)), w8);
        }
    });
}

QImage FlipHorizontal(const QImage& pictureIn) {
    const QImage picture = pictureIn.convertToFormat(QImage::Format_BGR888);
    QImage result(picture.size(), QImage::Format_BGR888);
    const int w = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* in = picture.constScanLine(y);
        uchar* out = result.scanLine(y);
        for (int x = 0; x < w; ++x)
            std::copy_n(in + x * 3, 3, out + (w - 1 - x) * 3);
    }
    return result;
}

void Whiten(QImage& picture, const QImage& mask) {
    if (picture.format() != QImage::Format_BGR888)
        picture = picture.convertToFormat(QImage::Format_BGR888);
    for (int y = 0; y < picture.height(); ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x)
            if (const int w8 = weight(mask, x, y)) // c + 255, clamped
                for (int k = 0; k < 3; ++k)
                    row[x * 3 + k] = blend(row[x * 3 + k], 255, w8);
    }
}

QImage CutOut(const QImage& pictureIn, const QRect& rectIn, const QImage& mask, QRgb outside) {
    const QImage picture = pictureIn.convertToFormat(QImage::Format_BGR888);
    // The rectangle is clipped to the picture; nothing left gives a null image, and a null mask
    // gives the plain crop.
    const QRect rect = rectIn.intersected(picture.rect());
    if (rect.isEmpty())
        return {};
    QImage result = picture.copy(rect);
    if (mask.isNull())
        return result;
    const uchar fill[3] = {uchar(qBlue(outside)), uchar(qGreen(outside)), uchar(qRed(outside))};
    for (int y = 0; y < rect.height(); ++y) {
        uchar* row = result.scanLine(y);
        // The mask is indexed in the whole picture's coordinates, offset by the clipped rectangle;
        // pixels with a zero byte take outside, written in B, G, R byte order.
        const uchar* m = mask.constScanLine(rect.top() + y) + rect.left();
        for (int x = 0; x < rect.width(); ++x)
            if (!m[x])
                std::copy_n(fill, 3, row + x * 3);
    }
    return result;
}

} // namespace ImageOps
