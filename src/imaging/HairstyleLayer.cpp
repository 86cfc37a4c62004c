/*
 * Draws a colour-keyed hairstyle picture onto a photo at any size and angle. Lay splits the
 * picture into a premultiplied colour image and a coverage image, resamples both to the target
 * size with Lanczos-3, and blends them into the photo row band by row band, shaping the coverage
 * through EdgeCurve unless soft edges are asked for. Turn mirrors, reproportions and rotates the
 * picture over a border of its own key colour; LayTurned centres that result on the unturned
 * rectangle, and TurnedCover gives its size without making any pixels.
 */
#include "imaging/HairstyleLayer.h"

#include "imaging/ImageOps.h"
#include "imaging/PhotoRotation.h"
#include "imaging/RowBands.h"
#include "imaging/SoftEdges.h"

#include <algorithm>
#include <cmath>

namespace HairstyleLayer {

std::array<quint8, 256> EdgeCurve(double scale) {
    // The coverage ramp of a resampled key edge is about `scale` pixels wide.
    // Steepened around its middle to about two pixels it is firm, but large
    // enlargements then show the steps of the key's pixels; a quarter of the
    // scale rounds them off.
    const double steepness = std::clamp(scale / 2.0, 1.0, 4.0);
    std::array<quint8, 256> curve{};
    for (int level = 0; level < 256; ++level) {
        // The level is pushed away from the middle by steepness and clamped: at scale 6 the
        // steepness is 3, so level 85 maps to 0, 128 to 129 and 170 to 255; at scale 2 or under
        // the steepness is 1 and the curve is the identity.
        const double a = 0.5 + (level / 255.0 - 0.5) * steepness;
        curve[size_t(level)] = quint8(std::lround(std::clamp(a, 0.0, 1.0) * 255.0));
    }
    return curve;
}

void Lay(QImage& photo, const QImage& hairstyleIn, const QRectF& target, bool smoothEdges) {
    if (photo.isNull() || hairstyleIn.isNull() || !target.isValid() || target.isEmpty())
        return;
    const QImage hairstyle = hairstyleIn.convertToFormat(QImage::Format_BGR888);
    // The target is rounded to whole pixels, at least one each way, and only its part inside the
    // photo is drawn.
    const QRect placed(
        QPoint(int(std::lround(target.left())), int(std::lround(target.top()))),
        QSize(std::max(1, int(std::lround(target.width()))), std::max(1, int(std::lround(target.height())))));
    const QRect visible = placed.intersected(photo.rect());
    if (visible.isEmpty())
        return;
    // Premultiplied colour (the transparent colour becomes black) and coverage, at natural size.
    const int hw = hairstyle.width(), hh = hairstyle.height();
    const uchar* keyPixel = hairstyle.constScanLine(hh - 1);
    const uchar kb = keyPixel[0], kg = keyPixel[1], kr = keyPixel[2];
    QImage colour(hairstyle.size(), QImage::Format_BGR888);
    QImage coverage(hairstyle.size(), QImage::Format_BGR888);
    if (smoothEdges) {
        // The softened picture's alpha becomes the coverage and its premultiplied colour the
        // colour, so both images come from one picture.
        const QImage soft = SoftEdges::SoftenKeyedPicture(hairstyle, qRgb(kr, kg, kb))
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < hh; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(soft.constScanLine(y));
            uchar* c = colour.scanLine(y);
            uchar* a = coverage.scanLine(y);
            for (int x = 0; x < hw; ++x) {
                c[3 * x] = uchar(qBlue(in[x]));
                c[3 * x + 1] = uchar(qGreen(in[x]));
                c[3 * x + 2] = uchar(qRed(in[x]));
                // Coverage is written to all three channels only so it can go through the same
                // three-channel resampler; the blend reads just the middle one.
                a[3 * x] = a[3 * x + 1] = a[3 * x + 2] = uchar(qAlpha(in[x]));
            }
        }
    } else {
        for (int y = 0; y < hh; ++y) {
            const uchar* in = hairstyle.constScanLine(y);
            uchar* c = colour.scanLine(y);
            uchar* a = coverage.scanLine(y);
            for (int x = 0; x < hw * 3; x += 3) {
                // Only an exact match with the key is transparent; it is stored black with zero
                // coverage so resampling mixes none of the key colour into the hair's edge.
                const bool transparent = in[x] == kb && in[x + 1] == kg && in[x + 2] == kr;
                c[x] = transparent ? 0 : in[x];
                c[x + 1] = transparent ? 0 : in[x + 1];
                c[x + 2] = transparent ? 0 : in[x + 2];
                a[x] = a[x + 1] = a[x + 2] = transparent ? 0 : 255;
            }
        }
    }
    const QImage bigColour = ImageOps::Lanczos3Resample(colour, placed.size());
    const QImage bigCoverage = ImageOps::Lanczos3Resample(coverage, placed.size());
    // Output pixels per hairstyle pixel on the more enlarged axis: a picture 100 pixels wide
    // placed 300 wide gives 3.
    const double scale = std::max(double(placed.width()) / hw, double(placed.height()) / hh);
    // Soft edges carry their own alpha; the plain key is given a firm edge.
    std::array<quint8, 256> curve{};
    if (smoothEdges)
        for (int level = 0; level < 256; ++level)
            curve[size_t(level)] = quint8(level);
    else
        curve = EdgeCurve(scale);

    // The photo is replaced by a BGR888 copy when it has another format, so the caller's image
    // comes back in that format.
    if (photo.format() != QImage::Format_BGR888)
        photo = photo.convertToFormat(QImage::Format_BGR888);
    uchar* bits = photo.bits();
    const qsizetype stride = photo.bytesPerLine();
    const uchar* colourBits = bigColour.constBits();
    const uchar* coverageBits = bigCoverage.constBits();
    const qsizetype colourStride = bigColour.bytesPerLine();
    const qsizetype coverageStride = bigCoverage.bytesPerLine();
    const int dx = visible.left() - placed.left(), dy = visible.top() - placed.top();
    RunRowBands(visible.height(), qint64(visible.width()) * visible.height() * 3, [&](int first, int last) {
        for (int j = first; j < last; ++j) {
            uchar* out = bits + qsizetype(visible.top() + j) * stride + qsizetype(visible.left()) * 3;
            const uchar* c = colourBits + qsizetype(dy + j) * colourStride + qsizetype(dx) * 3;
            const uchar* a = coverageBits + qsizetype(dy + j) * coverageStride + qsizetype(dx) * 3;
            for (int i = 0; i < visible.width(); ++i, out += 3, c += 3, a += 3) {
                const int covered = a[1];
                if (covered == 0)
                    continue;
                const int drawn = curve[size_t(covered)];
                for (int k = 0; k < 3; ++k) {
                    // The colour itself (premultiplied by the coverage), drawn as opaque as the curve says.
                    const int own = std::min(255, (c[k] * 255 + covered / 2) / covered);
                    // With coverage 128 and stored colour 64 the own value is (16320 + 64) / 128 =
                    // 128; the min keeps resampling overshoot from pushing the colour past 255.
                    out[k] = uchar((own * drawn + out[k] * (255 - drawn) + 127) / 255);
                }
            }
        }
    });
}

namespace {

// A picture of the natural size stretched to the proportions of placed, keeping about its number of pixels.
QSize Proportioned(QSize natural, QSizeF placed) {
    // k is the linear factor between placed's area and the natural area, so dividing by it keeps
    // placed's proportions at about the natural pixel count: 200×100 placed at 400×400 gives k =
    // √8 and 141×141.
    const double k =
        std::sqrt(placed.width() * placed.height() / (double(natural.width()) * natural.height()));
    return {std::max(1, int(std::lround(placed.width() / k))),
            std::max(1, int(std::lround(placed.height() / k)))};
}

// Scales the turned size by placed over proportioned on each axis, keeping the unturned picture's
// enlargement: turned 170×170 from 141×141 placed at 400×400 covers about 482×482.
QSizeF Covered(QSize turned, QSize proportioned, QSizeF placed) {
    return {turned.width() * placed.width() / proportioned.width(),
            turned.height() * placed.height() / proportioned.height()};
}

} // namespace

Turned Turn(const QImage& hairstyle, QSizeF placed, double degrees, bool mirrored) {
    if (hairstyle.isNull() || placed.isEmpty())
        return {};
    QImage source = hairstyle.convertToFormat(QImage::Format_BGR888);
    if (degrees == 0.0 && !mirrored)
        return {source, placed};
    // Read before the flip, which would bring the lower-right pixel to the lower left.
    const QRgb key = source.pixel(0, source.height() - 1);
    if (mirrored)
        source = ImageOps::FlipHorizontal(source);
    const QSize proportioned = Proportioned(source.size(), placed);
    // Nearest-pixel stretching copies pixels without mixing them, so the key colour stays exact
    // for the keyed Lay to find.
    if (proportioned != source.size())
        source = source.scaled(proportioned, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // A border of the transparent colour: a whole quarter turn uncovers no
    // corner, and the lower-left pixel must stay the transparent colour.
    QImage bordered(source.size() + QSize(2, 2), QImage::Format_BGR888);
    bordered.fill(key);
    for (int y = 0; y < source.height(); ++y)
        std::copy_n(source.constScanLine(y), qsizetype(source.width()) * 3, bordered.scanLine(y + 1) + 3);
    Turned result;
    result.picture = RotateAntialiased(bordered, degrees, key);
    result.covers = Covered(result.picture.size(), proportioned, placed);
    return result;
}

void LayTurned(QImage& photo, const QImage& hairstyle, const QRectF& placed, double degrees, bool mirrored,
               bool smoothEdges) {
    if (degrees == 0.0 && !mirrored) {
        Lay(photo, hairstyle, placed, smoothEdges);
        return;
    }
    const Turned turned = Turn(hairstyle, placed.size(), degrees, mirrored);
    const QPointF centre = placed.center();
    // The covering rectangle is centred on placed's centre, so the turn is about that point.
    Lay(photo, turned.picture,
        QRectF(centre.x() - turned.covers.width() / 2.0, centre.y() - turned.covers.height() / 2.0,
               turned.covers.width(), turned.covers.height()),
        smoothEdges);
}

QSizeF TurnedCover(QSize natural, QSizeF placed, double degrees, bool mirrored) {
    if (natural.isEmpty() || placed.isEmpty() || (degrees == 0.0 && !mirrored))
        return placed;
    const QSize proportioned = Proportioned(natural, placed);
    // Repeats Turn's size arithmetic, the proportioned size plus its two-pixel border, without
    // touching any pixels.
    return Covered(RotatedSize(proportioned + QSize(2, 2), degrees), proportioned, placed);
}

} // namespace HairstyleLayer
