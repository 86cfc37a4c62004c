#include "imaging/HairSegmentation.h"

#include "imaging/FaceDetection.h"
#include "imaging/PhotoSelection.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace HairSegmentation {

namespace {

// The photo's pixels of roi as a cv::Mat without a copy, with the conversion
// code that makes them BGR; a photo of another layout is converted first into keep.
struct PixelView {
    cv::Mat pixels;
    int toBgr = -1; // -1: already BGR
    int toGrey = cv::COLOR_BGR2GRAY;
};

PixelView View(const QImage& photo, const QRect& roi, QImage& keep) {
    const QImage* source = &photo;
    switch (photo.format()) {
    case QImage::Format_BGR888:
    case QImage::Format_RGB888:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        keep = photo.convertToFormat(QImage::Format_BGR888);
        source = &keep;
    }
    PixelView view;
    const QImage::Format format = source->format();
    const int channels = format == QImage::Format_BGR888 || format == QImage::Format_RGB888 ? 3 : 4;
    const cv::Mat whole(source->height(), source->width(), channels == 3 ? CV_8UC3 : CV_8UC4,
                        const_cast<uchar*>(source->constBits()), size_t(source->bytesPerLine()));
    view.pixels = whole(cv::Rect(roi.x(), roi.y(), roi.width(), roi.height()));
    if (format == QImage::Format_RGB888) {
        view.toBgr = cv::COLOR_RGB2BGR;
        view.toGrey = cv::COLOR_RGB2GRAY;
    } else if (channels == 4) {
        view.toBgr = cv::COLOR_BGRA2BGR;
        view.toGrey = cv::COLOR_BGRA2GRAY;
    }
    return view;
}

// roi of the photo brought to size, BGR.
cv::Mat ReducedBgr(const QImage& photo, const QRect& roi, cv::Size size) {
    QImage keep;
    const PixelView view = View(photo, roi, keep);
    cv::Mat reduced;
    if (size == view.pixels.size())
        reduced = view.pixels.clone();
    else
        cv::resize(view.pixels, reduced, size, 0, 0, cv::INTER_AREA);
    if (view.toBgr >= 0)
        cv::cvtColor(reduced, reduced, view.toBgr);
    return reduced;
}

cv::Mat Wrap(QImage& grey) {
    return cv::Mat(grey.height(), grey.width(), CV_8UC1, grey.bits(), size_t(grey.bytesPerLine()));
}

cv::Mat Wrap(const QImage& grey) {
    return cv::Mat(grey.height(), grey.width(), CV_8UC1, const_cast<uchar*>(grey.constBits()),
                   size_t(grey.bytesPerLine()));
}

cv::Size WorkSize(QSize size, qint64 most) {
    const double pixels = double(size.width()) * size.height();
    const double f = std::min(1.0, std::sqrt(double(most) / std::max(1.0, pixels)));
    return {std::max(1, int(std::lround(size.width() * f))),
            std::max(1, int(std::lround(size.height() * f)))};
}

// The face's parts at one scale (photo pixels times scale).
struct HeadShape {
    double cx, top, width, height;
    double skullCx; // the skull's middle, which a turned head moves off cx
    cv::Point2d innerCentre;
    cv::Size2d innerAxes;

    // Photo pixel p lies at (p - origin) * scale.
    HeadShape(const Head& head, QPointF origin, double sx, double sy) {
        const QRectF f((head.face.x() - origin.x()) * sx, (head.face.y() - origin.y()) * sy,
                       head.face.width() * sx, head.face.height() * sy);
        cx = f.center().x();
        // A head turned aside sits off the middle of the cascade's box; the
        // middle of the face on its hairline, measured on the skin, does not.
        skullCx = cx;
        if (head.hairline && std::abs(head.hairline->x() - head.face.center().x()) < 0.25 * head.face.width())
            skullCx = (head.hairline->x() - origin.x()) * sx;
        top = f.top();
        width = f.width();
        height = f.height();
        // The skin that is surely not hair: from the forehead above the brows
        // to the chin.
        double innerTop = top + 0.18 * height;
        double innerCx = cx;
        if (head.leftEye && head.rightEye) {
            innerTop = ((head.leftEye->y() + head.rightEye->y()) / 2 - origin.y()) * sy - 0.18 * height;
            innerCx = ((head.leftEye->x() + head.rightEye->x()) / 2 - origin.x()) * sx;
        }
        const double innerBottom = top + 1.02 * height;
        innerCentre = {innerCx, (innerTop + innerBottom) / 2};
        innerAxes = {0.36 * width, std::max(1.0, (innerBottom - innerTop) / 2)};
    }

    static bool InEllipse(double x, double y, double cx, double cy, double ax, double ay) {
        const double dx = (x - cx) / ax, dy = (y - cy) / ay;
        return dx * dx + dy * dy <= 1.0;
    }
    bool inner(double x, double y) const {
        return InEllipse(x, y, innerCentre.x, innerCentre.y, innerAxes.width, innerAxes.height);
    }
    // Where hair is likely at first: around and above the face, about as wide
    // as a head (a wider start teaches the hair's model the background too).
    bool ring(double x, double y) const {
        return InEllipse(x, y, cx, top + 0.25 * height, 0.66 * width, 0.78 * height);
    }
    // The most hair there can be: a full head of hair around the face, and
    // long hair down beside the neck to the shoulders; beyond lies background.
    bool reach(double x, double y) const {
        return InEllipse(x, y, cx, top + 0.45 * height, 1.15 * width, 1.35 * height) ||
               (std::abs(x - cx) < 1.0 * width && y > top + 0.8 * height && y < top + 2.2 * height);
    }
    // The box around reach() (in this shape's pixels).
    QRectF reachBox() const {
        return QRectF(cx - 1.15 * width, top + 0.45 * height - 1.35 * height, 2.3 * width,
                      2.2 * height - (0.45 - 1.35) * height);
    }
    // Over the middle of the face, from the forehead up a little: hair unless
    // the head is bald there (the skin test tells).
    bool hairBand(double x, double y) const {
        const double foreheadTop = innerCentre.y - innerAxes.height;
        return std::abs(x - cx) < 0.28 * width && y > foreheadTop - 0.30 * height && y < foreheadTop;
    }
    // The top of the skull above the forehead: whatever covers it that is no
    // skin is hair (the skull as wide as the face at the brows, its crown 0.4
    // of the face's height above them, taken a little inside).
    bool skullTop(double x, double y) const {
        const double foreheadTop = innerCentre.y - innerAxes.height;
        return y < foreheadTop && InEllipse(x, y, skullCx, top + 0.3 * height, 0.5 * width, 0.62 * height);
    }
    // Neck and clothes under the chin.
    bool belowChin(double x, double y) const {
        return y > top + 1.12 * height && std::abs(x - cx) < 0.32 * width;
    }
    // The crown: a hair part that reaches here belongs to the head.
    bool crown(double x, double y) const {
        return InEllipse(x, y, cx, top + 0.20 * height, 0.75 * width, 0.65 * height) && !inner(x, y);
    }
};

// The colour of the client's skin, from the cheeks and nose: what looks like
// it in the ring around the face starts as background (the forehead between
// the brows and the hairline), so the hair's model starts without skin.
struct SkinModel {
    cv::Matx33d inverse;
    cv::Vec3d mean;
    bool valid = false;

    SkinModel(const cv::Mat& bgr, const HeadShape& shape) {
        const cv::Rect cheeks =
            cv::Rect(int(shape.cx - 0.25 * shape.width), int(shape.innerCentre.y),
                     std::max(1, int(0.5 * shape.width)), std::max(1, int(0.5 * shape.innerAxes.height))) &
            cv::Rect(0, 0, bgr.cols, bgr.rows);
        if (cheeks.area() < 16)
            return;
        cv::Mat samples;
        bgr(cheeks).clone().reshape(1, cheeks.area()).convertTo(samples, CV_64F);
        cv::Mat covariance, meanRow;
        cv::calcCovarMatrix(samples, covariance, meanRow,
                            cv::COVAR_NORMAL | cv::COVAR_ROWS | cv::COVAR_SCALE);
        covariance +=
            cv::Mat::eye(3, 3, CV_64F) * 9.0; // a floor: a flat patch is no reason to doubt the rest
        cv::Mat inv = covariance.inv(cv::DECOMP_SVD);
        inverse = cv::Matx33d(inv);
        mean = cv::Vec3d(meanRow.at<double>(0), meanRow.at<double>(1), meanRow.at<double>(2));
        valid = true;
    }
    bool like(const cv::Vec3b& c, double reach = 2.5) const {
        if (!valid)
            return false;
        const cv::Vec3d d(c[0] - mean[0], c[1] - mean[1], c[2] - mean[2]);
        return (d.t() * (inverse * d))[0] < reach * reach;
    }
    // Darker than the face's skin: a lit forehead or a bald crown is not.
    bool darker(const cv::Vec3b& c) const {
        if (!valid)
            return true;
        const auto luma = [](double b, double g, double r) {
            return 0.114 * b + 0.587 * g + 0.299 * r;
        };
        return luma(c[0], c[1], c[2]) < 0.85 * luma(mean[0], mean[1], mean[2]);
    }
};

// grabCut labels from the face alone.
cv::Mat FaceLabels(const cv::Mat& bgr, const HeadShape& shape) {
    const cv::Size size = bgr.size();
    const SkinModel skin(bgr, shape);
    cv::Mat labels(size, CV_8UC1);
    const int border = std::max(2, int(0.015 * std::max(size.width, size.height)));
    for (int y = 0; y < size.height; ++y) {
        uchar* row = labels.ptr<uchar>(y);
        for (int x = 0; x < size.width; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            uchar label = cv::GC_PR_BGD;
            // The photo's edge is background too, unless the hair runs off it there.
            const bool atEdge = (x < border || x >= size.width - border || y < border) && !shape.ring(px, py);
            if (!shape.reach(px, py) || shape.inner(px, py) || shape.belowChin(px, py) || atEdge)
                label = cv::GC_BGD;
            else if (shape.hairBand(px, py) && !skin.like(bgr.at<cv::Vec3b>(y, x)) &&
                     skin.darker(bgr.at<cv::Vec3b>(y, x)))
                label = cv::GC_FGD;
            else if (shape.ring(px, py) && !skin.like(bgr.at<cv::Vec3b>(y, x)))
                label = cv::GC_PR_FGD;
            row[x] = label;
        }
    }
    return labels;
}

bool Tell(const Progress& progress, int done, int total) {
    return !progress || progress(done, total);
}

// Runs grabCut over labels; false when stopped.
bool Cut(const cv::Mat& bgr, cv::Mat& labels, int rounds, const Progress& progress, int total) {
    const bool canCut = cv::countNonZero((labels == cv::GC_FGD) | (labels == cv::GC_PR_FGD)) > 0 &&
                        cv::countNonZero((labels == cv::GC_BGD) | (labels == cv::GC_PR_BGD)) > 0;
    cv::Mat bgdModel, fgdModel;
    for (int round = 0; round < rounds; ++round) {
        if (canCut)
            cv::grabCut(bgr, labels, cv::Rect(), bgdModel, fgdModel, 1,
                        round == 0 ? cv::GC_INIT_WITH_MASK : cv::GC_EVAL);
        if (!Tell(progress, round + 1, total))
            return false;
    }
    return true;
}

// The parts of found (0/255) that touch keep (non-zero), others dropped.
cv::Mat KeepTouching(const cv::Mat& found, const cv::Mat& keep) {
    cv::Mat parts;
    const int count = cv::connectedComponents(found, parts, 8, CV_32S);
    std::vector<uchar> kept(size_t(std::max(count, 1)), 0);
    for (int y = 0; y < found.rows; ++y) {
        const int* part = parts.ptr<int>(y);
        const uchar* k = keep.ptr<uchar>(y);
        for (int x = 0; x < found.cols; ++x)
            if (k[x] && part[x] > 0)
                kept[size_t(part[x])] = 1;
    }
    cv::Mat out(found.size(), CV_8UC1);
    for (int y = 0; y < found.rows; ++y) {
        const int* part = parts.ptr<int>(y);
        uchar* o = out.ptr<uchar>(y);
        for (int x = 0; x < found.cols; ++x)
            o[x] = part[x] > 0 && kept[size_t(part[x])] ? 255 : 0;
    }
    return out;
}

// The parts of found that hang on the crown, never by a thread: background of
// the hair's colour that touches it at a corner or along a few pixels is cut off
// by an opening first, then the kept parts get their fine edge back.
cv::Mat KeepConnected(const cv::Mat& found, const cv::Mat& crown) {
    const int size = std::max(3, int(std::lround(0.012 * std::max(found.cols, found.rows))) * 2 + 1);
    const cv::Mat round = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(size, size));
    cv::Mat opened, near;
    cv::morphologyEx(found, opened, cv::MORPH_OPEN, round);
    cv::dilate(KeepTouching(opened, crown), near, round);
    return KeepTouching(found & near, crown);
}

// found (0/255) with the holes it encloses filled: a highlight or a parting
// inside the hair is hair.
cv::Mat FillHoles(const cv::Mat& found) {
    cv::Mat outside(found.rows + 2, found.cols + 2, CV_8UC1, cv::Scalar(0));
    found.copyTo(outside(cv::Rect(1, 1, found.cols, found.rows)));
    cv::floodFill(outside, cv::Point(0, 0), cv::Scalar(128));
    return outside(cv::Rect(1, 1, found.cols, found.rows)) != 128;
}

cv::Mat Foreground(const cv::Mat& labels) {
    return (labels == cv::GC_FGD) | (labels == cv::GC_PR_FGD);
}

// Grey of the photo's roi as floats 0..1.
cv::Mat GreyFloat(const QImage& photo, const QRect& roi) {
    QImage keep;
    const PixelView view = View(photo, roi, keep);
    cv::Mat grey, out;
    cv::cvtColor(view.pixels, grey, view.toGrey);
    grey.convertTo(out, CV_32F, 1.0 / 255);
    return out;
}

// The hard small mask brought to the photo's size with a soft edge: a guided
// filter (grey guide) on a reduced copy of the hair's surroundings, its linear
// coefficients spread over the photo's pixels, band by band.
// small covers area of the photo.
QImage Refine(const QImage& photo, const QRect& area, const cv::Mat& small, const Progress& progress,
              int done, int total) {
    const double sx = double(small.cols) / area.width(), sy = double(small.rows) / area.height();
    const cv::Rect box = cv::boundingRect(small);
    const int margin = int(0.02 * std::max(area.width(), area.height())) + 4;
    const QRect roi = QRect(area.x() + int(box.x / sx) - margin, area.y() + int(box.y / sy) - margin,
                            int(box.width / sx) + 2 * margin, int(box.height / sy) + 2 * margin)
                          .intersected(photo.rect());
    QImage mask(photo.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    if (roi.isEmpty())
        return mask;

    const cv::Size refine = WorkSize(roi.size(), kRefinePixels);
    const double rx = double(refine.width) / roi.width(), ry = double(refine.height) / roi.height();
    cv::Mat guide;
    {
        cv::Mat bgr = ReducedBgr(photo, roi, refine), grey;
        cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
        grey.convertTo(guide, CV_32F, 1.0 / 255);
    }
    // The small mask under the refine copy: refine pixel -> small pixel.
    cv::Mat p;
    {
        const cv::Matx23d toSmall(sx / rx, 0, (0.5 / rx + roi.x() - area.x()) * sx - 0.5, 0, sy / ry,
                                  (0.5 / ry + roi.y() - area.y()) * sy - 0.5);
        cv::Mat up;
        cv::warpAffine(small, up, toSmall, refine, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                       cv::BORDER_CONSTANT, cv::Scalar(0));
        up.convertTo(p, CV_32F, 1.0 / 255);
    }
    if (!Tell(progress, done + 1, total))
        return {};

    // Guided filter (He et al.): q = a * I + b, a and b averaged over the window.
    const int radius = std::max(2, int(std::lround(std::max(refine.width, refine.height) / 110.0)));
    const cv::Size window(2 * radius + 1, 2 * radius + 1);
    constexpr double kEps = 2e-3;
    cv::Mat meanI, meanP, corrIP, corrII;
    cv::boxFilter(guide, meanI, CV_32F, window);
    cv::boxFilter(p, meanP, CV_32F, window);
    cv::boxFilter(guide.mul(p), corrIP, CV_32F, window);
    cv::boxFilter(guide.mul(guide), corrII, CV_32F, window);
    cv::Mat a = (corrIP - meanI.mul(meanP)) / (corrII - meanI.mul(meanI) + kEps);
    cv::Mat b = meanP - a.mul(meanI);
    cv::boxFilter(a, a, CV_32F, window);
    cv::boxFilter(b, b, CV_32F, window);
    // Hair reaches no farther than the upscaled mask's blur: far from it the
    // coefficients may still pick up dark edges.
    cv::Mat near;
    cv::dilate(p > 0.01f, near, cv::getStructuringElement(cv::MORPH_ELLIPSE, window));
    if (!Tell(progress, done + 2, total))
        return {};

    constexpr int kBand = 256;
    for (int y0 = 0; y0 < roi.height(); y0 += kBand) {
        const int rows = std::min(kBand, roi.height() - y0);
        const cv::Matx23d toRefine(rx, 0, 0.5 * rx - 0.5, 0, ry, (y0 + 0.5) * ry - 0.5);
        cv::Mat bandA, bandB, bandNear;
        const cv::Size bandSize(roi.width(), rows);
        cv::warpAffine(a, bandA, toRefine, bandSize, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                       cv::BORDER_REPLICATE);
        cv::warpAffine(b, bandB, toRefine, bandSize, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                       cv::BORDER_REPLICATE);
        cv::warpAffine(near, bandNear, toRefine, bandSize, cv::INTER_NEAREST | cv::WARP_INVERSE_MAP,
                       cv::BORDER_CONSTANT, cv::Scalar(0));
        const cv::Mat grey = GreyFloat(photo, QRect(roi.x(), roi.y() + y0, roi.width(), rows));
        for (int y = 0; y < rows; ++y) {
            const float* ar = bandA.ptr<float>(y);
            const float* br = bandB.ptr<float>(y);
            const float* g = grey.ptr<float>(y);
            const uchar* n = bandNear.ptr<uchar>(y);
            uchar* out = mask.scanLine(roi.y() + y0 + y) + roi.x();
            for (int x = 0; x < roi.width(); ++x) {
                // The filter's faint tails are cut so the selection ends.
                const float q = (ar[x] * g[x] + br[x] - 0.06f) / 0.88f;
                out[x] = n[x] ? uchar(std::clamp(int(std::lround(q * 255)), 0, 255)) : 0;
            }
        }
    }
    return mask;
}

} // namespace

HeadResult MeasureHead(const QImage& photo) {
    HeadResult result;
    const FaceDetection::Result found = FaceDetection::Detector::Shared().find(photo);
    switch (found.outcome) {
    case FaceDetection::Outcome::Found:
        result.outcome = Outcome::Found;
        break;
    case FaceDetection::Outcome::NoFace:
        result.outcome = Outcome::NoFace;
        break;
    case FaceDetection::Outcome::PictureTooSmall:
        result.outcome = Outcome::PictureTooSmall;
        break;
    case FaceDetection::Outcome::CascadeMissing:
        result.outcome = Outcome::CascadeMissing;
        break;
    }
    result.head.face = found.face.box;
    result.head.leftEye = found.face.leftEye;
    result.head.rightEye = found.face.rightEye;
    if (found.face.measured()) {
        result.head.hairline = found.face.hairline;
        result.head.hairlineFound = found.face.hairlineFound;
        result.head.width = found.face.width;
    }
    result.missingFile = found.missingFile;
    return result;
}

Result FindOwnHair(const QImage& photo, const Head& head, const Progress& progress) {
    Result result;
    if (photo.isNull() || head.face.isEmpty() || !QRectF(photo.rect()).intersects(head.face)) {
        result.outcome = Outcome::NoFace;
        return result;
    }
    constexpr int kRounds = 3;
    constexpr int kTotal = kRounds + 2;
    // Only the part of the photo hair can reach is cut, so the head keeps more
    // of its detail in the same pixels.
    const QRect area =
        HeadShape(head, QPointF(), 1.0, 1.0).reachBox().toAlignedRect().intersected(photo.rect());
    if (area.width() < 8 || area.height() < 8) {
        result.outcome = Outcome::NoFace;
        return result;
    }
    const cv::Size work = WorkSize(area.size(), kWorkPixels);
    const double sx = double(work.width) / area.width(), sy = double(work.height) / area.height();
    const cv::Mat bgr = ReducedBgr(photo, area, work);
    const HeadShape shape(head, area.topLeft(), sx, sy);
    cv::Mat labels = FaceLabels(bgr, shape);
    if (!Cut(bgr, labels, kRounds, progress, kTotal)) {
        result.outcome = Outcome::Cancelled;
        return result;
    }

    cv::Mat crown(work, CV_8UC1), inner(work, CV_8UC1), found = Foreground(labels);
    const SkinModel skin(bgr, shape);
    for (int y = 0; y < work.height; ++y) {
        uchar* c = crown.ptr<uchar>(y);
        uchar* in = inner.ptr<uchar>(y);
        uchar* f = found.ptr<uchar>(y);
        const cv::Vec3b* colour = bgr.ptr<cv::Vec3b>(y);
        for (int x = 0; x < work.width; ++x) {
            c[x] = shape.crown(x + 0.5, y + 0.5) ? 255 : 0;
            in[x] = shape.inner(x + 0.5, y + 0.5) ? 255 : 0;
            // What covers the top of the skull and is surely no skin is hair,
            // even of a shade the colour models gave to the background.
            if (shape.skullTop(x + 0.5, y + 0.5) && !skin.like(colour[x], 4.0))
                f[x] = 255;
        }
    }
    found.setTo(0, inner);
    found = KeepConnected(found, crown);
    found = FillHoles(found);
    found.setTo(0, inner);
    // Less hair than a narrow fringe along the brow: a bald or shaved head, or
    // hair that cannot be told from what surrounds it.
    if (cv::countNonZero(found) < 0.08 * shape.width * shape.height) {
        result.outcome = Outcome::NoHair;
        return result;
    }
    QImage mask = Refine(photo, area, found, progress, kRounds, kTotal);
    if (mask.isNull()) {
        result.outcome = Outcome::Cancelled;
        return result;
    }
    if (MaskBounds(mask).isEmpty()) {
        result.outcome = Outcome::NoHair;
        return result;
    }
    result.outcome = Outcome::Found;
    result.mask = std::move(mask);
    return result;
}

QImage FindHairWithMarks(const QImage& picture, const std::optional<Head>& head, const QImage& marksIn,
                         const Progress& progress) {
    if (picture.isNull() || marksIn.size() != picture.size())
        return {};
    constexpr int kRounds = 3;
    const cv::Size work = WorkSize(picture.size(), kWorkPixels);
    const double sx = double(work.width) / picture.width(), sy = double(work.height) / picture.height();
    const QImage picture24 = picture.convertToFormat(QImage::Format_RGB32);
    const cv::Mat bgr = ReducedBgr(picture24, picture24.rect(), work);
    const QImage marksGrey = marksIn.convertToFormat(QImage::Format_Grayscale8);
    cv::Mat marks;
    cv::resize(Wrap(marksGrey), marks, work, 0, 0, cv::INTER_NEAREST);

    // Pure white is what the creator has erased: background.
    cv::Mat white;
    cv::inRange(bgr, cv::Scalar(255, 255, 255), cv::Scalar(255, 255, 255), white);

    cv::Mat labels;
    std::optional<HeadShape> shape;
    if (head && !head->face.isEmpty()) {
        shape.emplace(*head, QPointF(), sx, sy);
        labels = FaceLabels(bgr, *shape);
    } else {
        // Without a face the strokes lead: near a hair stroke hair is likely,
        // far from every one it is background.
        if (cv::countNonZero(marks == HairMark) == 0)
            return {};
        cv::Mat distance;
        cv::distanceTransform(marks != HairMark, distance, cv::DIST_L2, 3);
        const float reach = float(0.35 * std::max(work.width, work.height));
        labels = cv::Mat(work, CV_8UC1, cv::Scalar(cv::GC_PR_BGD));
        labels.setTo(cv::GC_BGD, distance > reach);
        labels.setTo(cv::GC_PR_FGD, distance <= 0.08f * reach);
    }
    labels.setTo(cv::GC_BGD, white);
    labels.setTo(cv::GC_FGD, marks == HairMark);
    labels.setTo(cv::GC_BGD, marks == BackgroundMark);
    if (!Cut(bgr, labels, kRounds, progress, kRounds))
        return {};

    cv::Mat found = Foreground(labels);
    // A part of the hair belongs to the head when it touches a hair stroke or the crown.
    cv::Mat keep = marks == HairMark;
    if (shape) {
        for (int y = 0; y < work.height; ++y) {
            uchar* k = keep.ptr<uchar>(y);
            uchar* f = found.ptr<uchar>(y);
            const uchar* m = marks.ptr<uchar>(y);
            for (int x = 0; x < work.width; ++x) {
                if (shape->crown(x + 0.5, y + 0.5))
                    k[x] = 255;
                if (shape->inner(x + 0.5, y + 0.5) && m[x] != HairMark)
                    f[x] = 0;
            }
        }
    }
    found = KeepTouching(found, keep);
    if (cv::countNonZero(found) == 0)
        return {};
    cv::Mat full;
    cv::resize(found, full, cv::Size(picture.width(), picture.height()), 0, 0, cv::INTER_LINEAR);
    QImage out(picture.size(), QImage::Format_Grayscale8);
    cv::Mat outMat = Wrap(out);
    cv::threshold(full, outMat, 127, 255, cv::THRESH_BINARY);
    return out;
}

QImage FaceInside(const Head& head, QSize size) {
    QImage inside(size, QImage::Format_Grayscale8);
    inside.fill(0);
    if (head.face.isEmpty())
        return inside;
    const HeadShape shape(head, QPointF(), 1.0, 1.0);
    cv::Mat m = Wrap(inside);
    cv::ellipse(
        m,
        cv::RotatedRect(cv::Point2f(shape.innerCentre),
                        cv::Size2f(float(2 * shape.innerAxes.width), float(2 * shape.innerAxes.height)), 0),
        cv::Scalar(255), cv::FILLED, cv::LINE_AA);
    return inside;
}

QImage HideArea(const QImage& hairIn, const QImage& coveredIn, const Head& head) {
    if (hairIn.isNull())
        return {};
    const QImage hair = hairIn.convertToFormat(QImage::Format_Grayscale8);
    QImage area(hair.size(), QImage::Format_Grayscale8);
    area.fill(0);
    const QRect bounds = MaskBounds(hair);
    if (bounds.isEmpty())
        return area;
    // Grey dilation: a pixel takes the strongest hair weight near it. A square
    // reach costs the same whatever its size; only the hair's surroundings are worked.
    const int reach = std::max(2, int(std::lround(0.03 * head.face.width())));
    const QRect roi = bounds.adjusted(-reach, -reach, reach, reach).intersected(hair.rect());
    const cv::Rect box(roi.x(), roi.y(), roi.width(), roi.height());
    cv::Mat out = Wrap(area)(box);
    cv::dilate(Wrap(hair)(box), out,
               cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * reach + 1, 2 * reach + 1)),
               cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar(0));
    if (!head.face.isEmpty()) {
        // The face's inside (as FaceInside draws it), over the worked part only.
        const HeadShape shape(head, QPointF(roi.topLeft()), 1.0, 1.0);
        cv::Mat inside(box.size(), CV_8UC1, cv::Scalar(0));
        cv::ellipse(inside,
                    cv::RotatedRect(
                        cv::Point2f(shape.innerCentre),
                        cv::Size2f(float(2 * shape.innerAxes.width), float(2 * shape.innerAxes.height)), 0),
                    cv::Scalar(255), cv::FILLED, cv::LINE_AA);
        out.setTo(0, inside > 0);
    }
    if (!coveredIn.isNull() && coveredIn.size() == hair.size()) {
        // Behind the hairstyle's faint edge the photo still shows: its hair goes
        // there too. Where the hairstyle is at least half opaque, nothing changes.
        const QImage covered = coveredIn.convertToFormat(QImage::Format_Grayscale8);
        out.setTo(0, Wrap(covered)(box) >= kCoveredFrom);
    }
    return area;
}

namespace {

// The local spread of grey (5 x 5) of a reduced BGR copy.
cv::Mat LocalSpread(const cv::Mat& bgr) {
    cv::Mat grey, g, mean, meanSq, spread;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    grey.convertTo(g, CV_32F);
    cv::blur(g, mean, cv::Size(5, 5));
    cv::blur(g.mul(g), meanSq, cv::Size(5, 5));
    cv::sqrt(cv::max(meanSq - mean.mul(mean), 0.0f), spread);
    return spread;
}

// The fine grain of the photo's own pixels where rim (a mask of the reduced
// copy of roi) is set: each pixel against the mean of its 3 x 3
// neighbourhood. The median, not the mean: the rim crosses the hair's edge and
// the hairstyle's, whose steps are no grain. For noise, the median difference
// is 0.6745 of its spread, and a pixel's difference from its 8 neighbours'
// mean has 9/8 of the grain's variance.
double FineGrain(const QImage& photo, const QRect& roi, const cv::Mat& rim) {
    std::vector<float> fine;
    const double fx = double(roi.width()) / rim.cols, fy = double(roi.height()) / rim.rows;
    for (int y = 0; y < rim.rows; y += 2) {
        const uchar* r = rim.ptr<uchar>(y);
        for (int x = 0; x < rim.cols; x += 2) {
            if (!r[x])
                continue;
            const int px = std::clamp(roi.x() + int(x * fx), 1, photo.width() - 2);
            const int py = std::clamp(roi.y() + int(y * fy), 1, photo.height() - 2);
            double centre = 0, around = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                const uchar* row = photo.constScanLine(py + dy);
                for (int dx = -1; dx <= 1; ++dx) {
                    const uchar* c = row + 3 * (px + dx);
                    const double grey = 0.114 * c[0] + 0.587 * c[1] + 0.299 * c[2];
                    (dx == 0 && dy == 0 ? centre : around) += grey;
                }
            }
            fine.push_back(float(std::abs(centre - around / 8)));
        }
    }
    if (fine.empty())
        return 0;
    auto middle = fine.begin() + std::ptrdiff_t(fine.size() / 2);
    std::nth_element(fine.begin(), middle, fine.end());
    return *middle / 0.6745 * std::sqrt(8.0 / 9.0);
}

// One fill of the reduced copy: colours carried into hole from what lies
// around it, and the grain to add, per pixel, at the photo's size.
struct FillPass {
    cv::Mat colours; // BGR
    cv::Mat grain;   // CV_32F: the spread of the noise added
};

// rim: where the grain of the surroundings is measured (null: just outside hole).
FillPass FillFrom(const cv::Mat& small, const cv::Mat& spread, const cv::Mat& hole, cv::Mat rim,
                  const QImage& photo, const QRect& roi) {
    FillPass pass;
    cv::inpaint(small, hole, pass.colours, 4, cv::INPAINT_TELEA);
    // Where the fill's fronts meet they leave seams: the filled part is smoothed.
    const double sigma = std::max(2.0, 0.025 * std::max(small.cols, small.rows));
    cv::Mat smooth;
    cv::GaussianBlur(pass.colours, smooth, cv::Size(), sigma);
    smooth.copyTo(pass.colours, hole);
    // How the grain varies over the area: the reduced copy's local spread,
    // carried in like the colours.
    cv::Mat spread8, carried;
    spread.convertTo(spread8, CV_8U, 4.0);
    cv::inpaint(spread8, hole, spread8, 4, cv::INPAINT_TELEA);
    spread8.convertTo(carried, CV_32F, 0.25);
    if (rim.empty()) {
        cv::dilate(hole, rim, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(9, 9)));
        rim &= ~hole;
    }
    const double rimSpread = std::max(0.5, cv::mean(spread, rim)[0]);
    const double grain = FineGrain(photo, roi, rim);
    pass.grain = cv::min(carried * (1.0 / rimSpread), 1.5) * grain;
    return pass;
}

// The colour of the face's skin, from the pixels of the head left as they
// are (median and spread of each channel, so a missed lock of hair or a
// little background in the head does not shift it): which pixels may lend
// their colour to the forehead, and which are no background.
struct SkinColours {
    cv::Scalar low, high;
    bool valid = false;

    SkinColours(const cv::Mat& bgr, const cv::Mat& samples) {
        std::vector<uchar> channel[3];
        for (int y = 0; y < bgr.rows; ++y) {
            const cv::Vec3b* c = bgr.ptr<cv::Vec3b>(y);
            const uchar* s = samples.ptr<uchar>(y);
            for (int x = 0; x < bgr.cols; ++x)
                if (s[x])
                    for (int k = 0; k < 3; ++k)
                        channel[k].push_back(c[x][k]);
        }
        if (channel[0].size() < 16)
            return;
        const auto median = [](std::vector<uchar>& v) {
            auto middle = v.begin() + std::ptrdiff_t(v.size() / 2);
            std::nth_element(v.begin(), middle, v.end());
            return double(*middle);
        };
        for (int k = 0; k < 3; ++k) {
            const double centre = median(channel[k]);
            for (uchar& v : channel[k])
                v = uchar(std::min(255.0, std::abs(v - centre)));
            // Wide enough for the shading across a face, not for dark hair.
            const double reach = 3.0 * std::max(8.0, 1.4826 * median(channel[k]));
            low[k] = centre - reach;
            high[k] = centre + reach;
        }
        valid = true;
    }
    cv::Mat like(const cv::Mat& bgr) const {
        cv::Mat out(bgr.size(), CV_8UC1, cv::Scalar(0));
        if (valid)
            cv::inRange(bgr, low, high, out);
        return out;
    }
};

} // namespace

QImage FillFromSurroundings(const QImage& photoIn, const QImage& fillIn, const QImage& avoidIn,
                            const QImage& skinIn, const Progress& progress) {
    if (photoIn.isNull() || fillIn.size() != photoIn.size())
        return {};
    QImage photo = photoIn.convertToFormat(QImage::Format_BGR888);
    const QImage fill = fillIn.convertToFormat(QImage::Format_Grayscale8);
    const QRect area = MaskBounds(fill);
    if (area.isEmpty())
        return photo;
    constexpr int kTotal = 3;
    const int margin = int(0.05 * std::max(photo.width(), photo.height())) + 8;
    const QRect roi = area.adjusted(-margin, -margin, margin, margin).intersected(photo.rect());
    const cv::Rect box(roi.x(), roi.y(), roi.width(), roi.height());

    // The fill itself, on a reduced copy: large areas fill from their rims.
    // The fill is smoothed and its grain comes from the photo's own pixels, so
    // a copy of this size loses nothing that shows.
    const cv::Size work = WorkSize(roi.size(), 150'000);
    const auto reduce = [&box, &work](const QImage& grey) {
        cv::Mat small;
        cv::resize(Wrap(grey)(box), small, work, 0, 0, cv::INTER_AREA);
        return small;
    };
    const cv::Mat small = ReducedBgr(photo, roi, work);
    cv::Mat hole = reduce(fill) > 0;
    if (!avoidIn.isNull() && avoidIn.size() == photo.size()) {
        // What must not lend its colour is filled too, though only fill is written.
        hole |= reduce(avoidIn.convertToFormat(QImage::Format_Grayscale8)) > 0;
    }
    cv::dilate(hole, hole, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
    const cv::Mat spread = LocalSpread(small);

    // The head: inside it the fill is skin, from the skin around it; outside,
    // background from what lies outside the head.
    cv::Mat head;
    if (!skinIn.isNull() && skinIn.size() == photo.size())
        head = reduce(skinIn.convertToFormat(QImage::Format_Grayscale8));
    cv::Mat sources, notBack = hole.clone();
    std::optional<SkinColours> skinColours;
    if (!head.empty()) {
        const cv::Mat samples = (head == 255) & ~hole;
        skinColours.emplace(small, samples);
        sources = skinColours->like(small) & samples;
        if (cv::countNonZero(sources) < 16 || cv::countNonZero(hole & (head > 0)) == 0)
            head.release();
    }
    if (!head.empty()) {
        // Nor do the face, the neck and the head lend their colour to the background.
        cv::Mat inHead;
        cv::findNonZero(head, inHead);
        const cv::Rect skull = cv::boundingRect(inHead);
        const cv::Rect face = cv::Rect(skull.x - skull.width / 8, skull.y, skull.width + skull.width / 4,
                                       skull.height * 3 / 2) &
                              cv::Rect(0, 0, work.width, work.height);
        notBack |= head > 0;
        notBack(face) |= skinColours->like(small(face));
    }
    FillPass fillBack = FillFrom(small, spread, notBack, {}, photo, roi);
    if (!Tell(progress, 1, kTotal))
        return {};
    if (!head.empty()) {
        // Only the head's surroundings: a pixel that is no skin must be filled too,
        // or it lends its colour.
        cv::Mat bounds;
        cv::findNonZero(head, bounds);
        const cv::Rect near = cv::boundingRect(bounds) & cv::Rect(0, 0, work.width, work.height);
        // The skin's grain from the skin itself near the area (a lit forehead is
        // smoother than freckled cheeks), away from the hair's and the brows' edges.
        cv::Mat rim, nearZone;
        cv::erode(sources, rim, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(7, 7)));
        const int nearby = std::max(9, (std::max(work.width, work.height) / 12) | 1);
        cv::dilate(hole & (head > 0), nearZone,
                   cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(nearby, nearby)));
        if (cv::countNonZero(rim & nearZone) > 0)
            rim &= nearZone;
        if (cv::countNonZero(rim) == 0)
            rim = sources;
        const FillPass fillSkin =
            FillFrom(small(near), spread(near), ~sources(near), rim(near), photo,
                     QRect(roi.x() + int(std::lround(near.x * double(roi.width()) / work.width)),
                           roi.y() + int(std::lround(near.y * double(roi.height()) / work.height)),
                           std::max(1, int(std::lround(near.width * double(roi.width()) / work.width))),
                           std::max(1, int(std::lround(near.height * double(roi.height()) / work.height)))));
        // The head's soft edge mixes the two.
        cv::Mat weight;
        head(near).convertTo(weight, CV_32F, 1.0 / 255);
        cv::Mat weight3;
        cv::merge(std::vector<cv::Mat>{weight, weight, weight}, weight3);
        cv::Mat back, skin;
        fillBack.colours(near).convertTo(back, CV_32FC3);
        fillSkin.colours.convertTo(skin, CV_32FC3);
        cv::Mat mixed = skin.mul(weight3) + back.mul(cv::Scalar::all(1.0) - weight3);
        mixed.convertTo(fillBack.colours(near), CV_8UC3);
        cv::Mat grain = fillSkin.grain.mul(weight) + fillBack.grain(near).mul(1.0f - weight);
        grain.copyTo(fillBack.grain(near));
    }
    if (!Tell(progress, 2, kTotal))
        return {};

    // At the photo's size, band by band, only where the mask is set: the
    // filled colours and their grain, blended in by the mask. The noise comes
    // from one tile of fixed seed, laid over the photo, so the same photo and
    // mask give the same pixels; the band's pictures are made once and reused,
    // as fresh memory costs more than the work on it.
    const double rx = double(work.width) / roi.width(), ry = double(work.height) / roi.height();
    constexpr int kBand = 256;
    constexpr int kTileWidth = 509, kTileHeight = 251; // no multiple of a band or of the other
    cv::Mat tile(kTileHeight, kTileWidth, CV_32F);
    cv::RNG(0x5EED0000u).fill(tile, cv::RNG::NORMAL, 0.0, 1.0);
    {
        // A photo's grain spans a pixel or two, not one: noise of single pixels
        // looks like sand. Smoothed a little, then brought back to its spread.
        cv::GaussianBlur(tile, tile, cv::Size(5, 5), 0.8, 0.8, cv::BORDER_REFLECT);
        cv::Scalar mean, deviation;
        cv::meanStdDev(tile, mean, deviation);
        tile = (tile - mean[0]) / std::max(1e-6, deviation[0]);
    }
    cv::Mat colourBuffer(kBand, area.width(), CV_8UC3), grainBuffer(kBand, area.width(), CV_32F);
    for (int by = area.top(); by <= area.bottom(); by += kBand) {
        const int rows = std::min(kBand, area.bottom() + 1 - by);
        int left = area.right() + 1, right = area.left() - 1;
        for (int y = by; y < by + rows; ++y) {
            const uchar* f = fill.constScanLine(y);
            int x = area.left();
            while (x <= area.right() && !f[x])
                ++x;
            if (x > area.right())
                continue;
            left = std::min(left, x);
            int last = area.right();
            while (!f[last])
                --last;
            right = std::max(right, last);
        }
        if (left > right)
            continue;
        const cv::Rect band(0, 0, right - left + 1, rows);
        const cv::Matx23d toWork(rx, 0, (left - roi.x() + 0.5) * rx - 0.5, 0, ry,
                                 (by - roi.y() + 0.5) * ry - 0.5);
        cv::Mat colours = colourBuffer(band), bandGrain = grainBuffer(band);
        cv::warpAffine(fillBack.colours, colours, toWork, band.size(),
                       cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
        cv::warpAffine(fillBack.grain, bandGrain, toWork, band.size(),
                       cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
        for (int y = 0; y < rows; ++y) {
            const uchar* f = fill.constScanLine(by + y) + left;
            uchar* out = photo.scanLine(by + y) + 3 * left;
            const uchar* c = colours.ptr<uchar>(y);
            const float* s = bandGrain.ptr<float>(y);
            const float* n = tile.ptr<float>((by + y) % kTileHeight);
            int nx = left % kTileWidth;
            for (int x = 0; x < band.width; ++x, nx = nx + 1 == kTileWidth ? 0 : nx + 1) {
                if (!f[x])
                    continue;
                const float amount = s[x] * n[nx];
                const int alpha = f[x];
                for (int k = 0; k < 3; ++k) {
                    const int value = std::clamp(int(std::lround(c[3 * x + k] + amount)), 0, 255);
                    out[3 * x + k] = uchar((out[3 * x + k] * (255 - alpha) + value * alpha + 127) / 255);
                }
            }
        }
    }
    if (!Tell(progress, 3, kTotal))
        return {};
    return photo;
}

QImage HeadSkin(const Head& head, QSize size) {
    QImage skin(size, QImage::Format_Grayscale8);
    skin.fill(0);
    if (head.face.isEmpty())
        return skin;
    // The skull: a little wider than the face at the brows, its crown 0.4 of the face's
    // height above them; below the brows it narrows to the cheeks and the chin,
    // so hair beside the cheeks gives way to background, not to a wider face.
    const QRectF& f = head.face;
    const double cx = f.center().x(), w = f.width(), h = f.height(), top = f.top();
    const double skullCentre = top + 0.3 * h, skullA = 0.58 * w, skullB = 0.7 * h;
    const double brow = top + 0.1 * h, cheeks = top + 0.45 * h, chin = top + h;
    const auto halfWidth = [&](double y) {
        if (y <= brow) {
            const double d = (y - skullCentre) / skullB;
            return skullA * std::sqrt(std::max(0.0, 1 - d * d));
        }
        const double atBrow = skullA * std::sqrt(1 - std::pow((brow - skullCentre) / skullB, 2));
        if (y <= cheeks)
            return atBrow + (0.42 * w - atBrow) * (y - brow) / (cheeks - brow);
        const double d = (y - cheeks) / (chin - cheeks);
        return 0.42 * w * std::sqrt(std::max(0.0, 1 - d * d));
    };
    constexpr int kSteps = 48;
    std::vector<cv::Point> outline;
    const double from = skullCentre - skullB;
    for (int i = 0; i <= kSteps; ++i) {
        const double y = from + (chin - from) * i / kSteps;
        outline.emplace_back(int(std::lround(cx + halfWidth(y))), int(std::lround(y)));
    }
    for (int i = kSteps; i >= 0; --i) {
        const double y = from + (chin - from) * i / kSteps;
        outline.emplace_back(int(std::lround(cx - halfWidth(y))), int(std::lround(y)));
    }
    cv::Mat m = Wrap(skin);
    cv::fillPoly(m, std::vector<std::vector<cv::Point>>{outline}, cv::Scalar(255), cv::LINE_AA);
    // A soft edge, so skin and background meet without a line where the hair hid them.
    const int soft = std::max(1, int(std::lround(0.03 * w))) * 2 + 1;
    cv::Rect around = cv::boundingRect(outline);
    around = cv::Rect(around.x - soft, around.y - soft, around.width + 2 * soft, around.height + 2 * soft) &
             cv::Rect(0, 0, size.width(), size.height());
    if (around.area() > 0) {
        cv::Mat part = m(around);
        cv::GaussianBlur(part, part, cv::Size(soft, soft), 0);
    }
    return skin;
}

} // namespace HairSegmentation
