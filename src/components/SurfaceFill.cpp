/*
 * Flood-fills the four-connected region that has exactly the start pixel's colour, working
 * directly on raw pixel bytes. SurfaceFill chooses a byte layout from the image format and packs
 * the fill colour into that layout. The fill template then paints horizontal runs, using a stack
 * of seed points. Any other format is converted to BGR888, filled, and converted back.
 */
#include "components/SurfaceFill.h"

#include <cmath>
#include <vector>

namespace {
// This is a scanline fill: each popped seed is widened left to the start of its run, then the run
// is painted left to right while a seed is pushed for each new matching stretch above and below.
template <typename Pixel>
qint64 fill(QImage& image, QPoint start, Pixel replacement, Pixel (*read)(const uchar*),
            void (*write)(uchar*, Pixel), int bytesPerPixel) {
    const int w = image.width();
    const int h = image.height();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    auto at = [&](int x, int y) {
        return bits + y * stride + qsizetype(x) * bytesPerPixel;
    };
    const Pixel target = read(at(start.x(), start.y()));
    // Returning early is required: painted pixels would still equal target, be pushed again and
    // never stop.
    if (target == replacement)
        return 0;
    qint64 changed = 0;
    std::vector<QPoint> stack{start};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        int x = p.x();
        const int y = p.y();
        // A seed may have been painted by another run after it was pushed; such seeds are skipped.
        if (read(at(x, y)) != target)
            continue;
        while (x > 0 && read(at(x - 1, y)) == target)
            --x;
        bool above = false, below = false;
        for (; x < w && read(at(x, y)) == target; ++x) {
            write(at(x, y), replacement);
            ++changed;
            if (y > 0) {
                const bool match = read(at(x, y - 1)) == target;
                // above remembers whether the previous pixel matched, so a matching stretch in the
                // row above pushes only its first pixel and the stack stays small.
                if (match && !above)
                    stack.push_back({x, y - 1});
                above = match;
            }
            if (y + 1 < h) {
                const bool match = read(at(x, y + 1)) == target;
                if (match && !below)
                    stack.push_back({x, y + 1});
                below = match;
            }
        }
    }
    return changed;
}

quint32 read24(const uchar* p) {
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16);
}
void write24(uchar* p, quint32 v) {
    p[0] = uchar(v);
    p[1] = uchar(v >> 8);
    p[2] = uchar(v >> 16);
}
quint32 read32(const uchar* p) {
    return *reinterpret_cast<const quint32*>(p);
}
void write32(uchar* p, quint32 v) {
    *reinterpret_cast<quint32*>(p) = v;
}
} // namespace

qint64 SurfaceFill(QImage& image, QPoint start, QRgb fillColor) {
    if (image.isNull() || !image.rect().contains(start))
        return 0;
    switch (image.format()) {
    case QImage::Format_BGR888: {
        const QColor c = QColor::fromRgb(fillColor);
        // read24 puts byte 0 in the low bits and BGR888 stores blue first, so blue goes lowest for
        // the packed colour to compare equal to stored pixels.
        const quint32 v = quint32(c.blue()) | (quint32(c.green()) << 8) | (quint32(c.red()) << 16);
        return fill<quint32>(image, start, v, read24, write24, 3);
    }
    case QImage::Format_RGB888: {
        const QColor c = QColor::fromRgb(fillColor);
        const quint32 v = quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
        return fill<quint32>(image, start, v, read24, write24, 3);
    }
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        // These formats hold one QRgb per pixel, so the colour is written as is with alpha forced
        // to opaque.
        return fill<quint32>(image, start, quint32(fillColor | 0xFF000000u), read32, write32, 4);
    default: {
        // The fill runs on a 24-bit copy, which is then converted back to the caller's format.
        QImage converted = image.convertToFormat(QImage::Format_BGR888);
        const qint64 n = SurfaceFill(converted, start, fillColor);
        image = converted.convertToFormat(image.format());
        return n;
    }
    }
}
