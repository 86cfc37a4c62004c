#include "wizard/AssistedSelection.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace AssistedSelection {

namespace {

struct Mean {
    double r = 0, g = 0, b = 0;
    qint64 n = 0;
    void add(QRgb c) {
        r += qRed(c);
        g += qGreen(c);
        b += qBlue(c);
        ++n;
    }
    double distance(QRgb c) const {
        if (n == 0)
            return 1e18;
        const double dr = qRed(c) - r / n, dg = qGreen(c) - g / n, db = qBlue(c) - b / n;
        return dr * dr + dg * dg + db * db;
    }
};

} // namespace

QImage FindHair(const QImage& picture, const QImage& marks, const std::function<bool(int, int)>& progress) {
    if (picture.isNull() || marks.size() != picture.size())
        return {};
    // The work copy: at most kMaxPixels.
    QSize workSize = picture.size();
    const qint64 pixels = qint64(workSize.width()) * workSize.height();
    if (pixels > kMaxPixels) {
        const double f = std::sqrt(double(kMaxPixels) / double(pixels));
        workSize = QSize(std::max(1, int(workSize.width() * f)), std::max(1, int(workSize.height() * f)));
    }
    const QImage colours = picture.convertToFormat(QImage::Format_RGB32)
                               .scaled(workSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage workMarks = marks.convertToFormat(QImage::Format_Grayscale8)
                                 .scaled(workSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);

    // First labels: marks are certain; the rest leans to the nearer of the two
    // marked colours, so both colour models start from sensible samples.
    Mean hair, background;
    bool anyHair = false;
    for (int y = 0; y < workSize.height(); ++y) {
        const QRgb* c = reinterpret_cast<const QRgb*>(colours.constScanLine(y));
        const uchar* m = workMarks.constScanLine(y);
        for (int x = 0; x < workSize.width(); ++x) {
            if (m[x] == Hair) {
                hair.add(c[x]);
                anyHair = true;
            } else if (m[x] == Background || (c[x] & 0xFFFFFFu) == 0xFFFFFFu) {
                background.add(c[x]);
            }
        }
    }
    if (!anyHair)
        return {};
    if (background.n == 0) // nothing marked outside: the picture's border is background
        for (int x = 0; x < workSize.width(); ++x) {
            background.add(colours.pixel(x, 0));
            background.add(colours.pixel(x, workSize.height() - 1));
        }

    // How far each pixel lies from the nearest hair mark: what is far from every
    // hair stroke starts as background even when its colour is like the hair's
    // (a brown coat below blond hair), so the colour models start cleaner.
    cv::Mat notHair(workSize.height(), workSize.width(), CV_8UC1);
    for (int y = 0; y < workSize.height(); ++y) {
        const uchar* m = workMarks.constScanLine(y);
        uchar* out = notHair.ptr<uchar>(y);
        for (int x = 0; x < workSize.width(); ++x)
            out[x] = m[x] == Hair ? 0 : 255;
    }
    cv::Mat distance;
    cv::distanceTransform(notHair, distance, cv::DIST_L2, 3);
    const float reach = float(kReach * std::max(workSize.width(), workSize.height()));

    cv::Mat image(workSize.height(), workSize.width(), CV_8UC3);
    cv::Mat mask(workSize.height(), workSize.width(), CV_8UC1);
    for (int y = 0; y < workSize.height(); ++y) {
        const QRgb* c = reinterpret_cast<const QRgb*>(colours.constScanLine(y));
        const uchar* m = workMarks.constScanLine(y);
        auto* px = image.ptr<cv::Vec3b>(y);
        uchar* label = mask.ptr<uchar>(y);
        for (int x = 0; x < workSize.width(); ++x) {
            px[x] = cv::Vec3b(uchar(qBlue(c[x])), uchar(qGreen(c[x])), uchar(qRed(c[x])));
            if (m[x] == Hair)
                label[x] = cv::GC_FGD;
            else if (m[x] == Background || (c[x] & 0xFFFFFFu) == 0xFFFFFFu)
                label[x] = cv::GC_BGD;
            else
                label[x] =
                    distance.at<float>(y, x) <= reach && hair.distance(c[x]) < background.distance(c[x])
                        ? cv::GC_PR_FGD
                        : cv::GC_PR_BGD;
        }
    }

    // Both models need samples of their own; without, the first labels stand.
    const bool canCut = cv::countNonZero((mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD)) > 0 &&
                        cv::countNonZero((mask == cv::GC_BGD) | (mask == cv::GC_PR_BGD)) > 0;
    if (canCut) {
        cv::Mat bgdModel, fgdModel;
        for (int round = 0; round < kIterations; ++round) {
            cv::grabCut(image, mask, cv::Rect(), bgdModel, fgdModel, 1,
                        round == 0 ? cv::GC_INIT_WITH_MASK : cv::GC_EVAL);
            if (progress && !progress(round + 1, kIterations))
                return {};
        }
    } else if (progress && !progress(kIterations, kIterations)) {
        return {};
    }

    // The hair is what grabCut keeps within reach of the hair strokes and joined
    // to one of them: a patch of hair-like colour elsewhere is not hair.
    cv::Mat found(workSize.height(), workSize.width(), CV_8UC1);
    for (int y = 0; y < workSize.height(); ++y) {
        const uchar* label = mask.ptr<uchar>(y);
        uchar* out = found.ptr<uchar>(y);
        for (int x = 0; x < workSize.width(); ++x)
            out[x] =
                (label[x] == cv::GC_FGD || label[x] == cv::GC_PR_FGD) && distance.at<float>(y, x) <= reach
                    ? 255
                    : 0;
    }
    cv::Mat parts;
    const int partCount = cv::connectedComponents(found, parts, 8, CV_32S);
    std::vector<uchar> touchesStroke(size_t(std::max(partCount, 1)), 0);
    for (int y = 0; y < workSize.height(); ++y) {
        const uchar* m = workMarks.constScanLine(y);
        const int* part = parts.ptr<int>(y);
        for (int x = 0; x < workSize.width(); ++x)
            if (m[x] == Hair && part[x] > 0)
                touchesStroke[size_t(part[x])] = 1;
    }
    QImage small(workSize, QImage::Format_Grayscale8);
    for (int y = 0; y < workSize.height(); ++y) {
        const int* part = parts.ptr<int>(y);
        uchar* out = small.scanLine(y);
        for (int x = 0; x < workSize.width(); ++x)
            out[x] = part[x] > 0 && touchesStroke[size_t(part[x])] ? 255 : 0;
    }
    if (workSize == picture.size())
        return small;
    // Back to the picture's size; the smooth scaling's edge is cut at half.
    QImage full = small.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < full.height(); ++y) {
        uchar* row = full.scanLine(y);
        for (int x = 0; x < full.width(); ++x)
            row[x] = row[x] >= 128 ? 255 : 0;
    }
    return full;
}

} // namespace AssistedSelection
