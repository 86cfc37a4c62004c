#include "imaging/FaceMeasures.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace FaceMeasures {

namespace {

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    const auto mid = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

// The skin's colour, from the cheeks and nose under the eyes.
struct SkinModel {
    double y = 0, cr = 0, cb = 0;
    double spreadY = 1, spreadCr = 1, spreadCb = 1;

    bool skin(const cv::Vec3b& ycrcb) const {
        const double dy = (ycrcb[0] - y) / spreadY;
        const double dcr = (ycrcb[1] - cr) / spreadCr;
        const double dcb = (ycrcb[2] - cb) / spreadCb;
        return dy * dy + dcr * dcr + dcb * dcb <= 9.0;
    }
};

SkinModel LearnSkin(const cv::Mat& ycrcb) {
    std::vector<double> ys, crs, cbs;
    const auto take = [&](int u0, int u1, int v0, int v1) {
        for (int v = v0; v <= v1; ++v)
            for (int u = u0; u <= u1; ++u) {
                const cv::Vec3b& p = ycrcb.at<cv::Vec3b>(v, u);
                ys.push_back(p[0]);
                crs.push_back(p[1]);
                cbs.push_back(p[2]);
            }
    };
    const int eyesU = int(kEyesU);
    const int eyesV = int(kEyesV);
    // Below the eyes to above the nostrils, and the cheeks beside the nose.
    take(eyesU - kUnit * 3 / 10, eyesU + kUnit * 3 / 10, eyesV + kUnit * 3 / 10, eyesV + kUnit * 8 / 10);
    take(eyesU - kUnit * 7 / 10, eyesU - kUnit * 4 / 10, eyesV + kUnit * 4 / 10, eyesV + kUnit * 8 / 10);
    take(eyesU + kUnit * 4 / 10, eyesU + kUnit * 7 / 10, eyesV + kUnit * 4 / 10, eyesV + kUnit * 8 / 10);
    SkinModel model;
    const auto spread = [](const std::vector<double>& values, double centre) {
        std::vector<double> deviations;
        deviations.reserve(values.size());
        for (double v : values)
            deviations.push_back(std::abs(v - centre));
        return 1.4826 * Median(std::move(deviations));
    };
    model.y = Median(ys);
    model.cr = Median(crs);
    model.cb = Median(cbs);
    // Lighting varies over a face far more than its hue: brightness is allowed
    // a wider range. The least spreads follow the skin's brightness, so a dark
    // photo, whose differences are all smaller, is judged as a bright one.
    const double light = std::max(model.y, 40.0) / 180.0;
    model.spreadY = std::max(spread(ys, model.y) * 1.5, 16.0 * light);
    model.spreadCr = std::max(spread(crs, model.cr), 2.5 * light);
    model.spreadCb = std::max(spread(cbs, model.cb), 2.5 * light);
    return model;
}

} // namespace

QPointF Frame::toPhoto(double u, double v) const {
    const double x = (u - anchor.x) / scale;
    const double y = (v - anchor.y) / scale;
    const double c = std::cos(Radians(rollDegrees));
    const double s = std::sin(Radians(rollDegrees));
    return {centre.x() + x * c - y * s, centre.y() + x * s + y * c};
}

cv::Mat UprightCrop(const cv::Mat& photo, const Frame& frame, cv::Size out) {
    // The part of the photo the crop can reach, brought to the crop's scale first.
    const double reach = std::hypot(std::max(frame.anchor.x, out.width - frame.anchor.x),
                                    std::max(frame.anchor.y, out.height - frame.anchor.y)) /
                             frame.scale +
                         2;
    const cv::Rect wanted(int(std::floor(frame.centre.x() - reach)),
                          int(std::floor(frame.centre.y() - reach)), int(std::ceil(2 * reach)),
                          int(std::ceil(2 * reach)));
    const cv::Rect area = wanted & cv::Rect(0, 0, photo.cols, photo.rows);
    cv::Mat result(out, CV_8UC3, cv::Scalar::all(0));
    if (area.empty())
        return result;
    cv::Mat part = photo(area);
    double scale = frame.scale;
    if (scale < 1) {
        const cv::Size reduced(std::max(1, int(std::lround(area.width * scale))),
                               std::max(1, int(std::lround(area.height * scale))));
        cv::Mat smaller;
        cv::resize(part, smaller, reduced, 0, 0, cv::INTER_AREA);
        part = smaller;
    }
    cv::Mat colour;
    switch (part.channels()) {
    case 1:
        cv::cvtColor(part, colour, cv::COLOR_GRAY2BGR);
        break;
    case 4:
        cv::cvtColor(part, colour, cv::COLOR_BGRA2BGR);
        break;
    default:
        colour = part;
        break;
    }
    // From the crop's pixels to the reduced part's.
    const double sx = double(colour.cols) / area.width;
    const double sy = double(colour.rows) / area.height;
    const double c = std::cos(Radians(frame.rollDegrees));
    const double s = std::sin(Radians(frame.rollDegrees));
    const double k = 1.0 / frame.scale;
    const double cx = (frame.centre.x() - area.x) * sx;
    const double cy = (frame.centre.y() - area.y) * sy;
    const cv::Matx23d toPart(c * k * sx, -s * k * sx, cx - (c * frame.anchor.x - s * frame.anchor.y) * k * sx,
                             s * k * sy, c * k * sy, cy - (s * frame.anchor.x + c * frame.anchor.y) * k * sy);
    cv::warpAffine(colour, result, toPart, out, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                   cv::BORDER_REPLICATE);
    return result;
}

Measured Measure(const cv::Mat& uprightBgr) {
    Measured m;
    m.width = kWidthOfEyeDistance;
    m.hairline = -kHairlineAboveEyes;
    m.brow = -kBrowAboveEyes;
    cv::Mat smooth;
    cv::GaussianBlur(uprightBgr, smooth, cv::Size(3, 3), 0);
    cv::Mat ycrcb;
    cv::cvtColor(smooth, ycrcb, cv::COLOR_BGR2YCrCb);
    const SkinModel model = LearnSkin(ycrcb);
    cv::Mat skin(ycrcb.size(), CV_8UC1);
    for (int v = 0; v < ycrcb.rows; ++v)
        for (int u = 0; u < ycrcb.cols; ++u)
            skin.at<uchar>(v, u) = model.skin(ycrcb.at<cv::Vec3b>(v, u)) ? 255 : 0;
    // Pores, glints and stray hairs are no outline.
    cv::morphologyEx(skin, skin, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3)));
    cv::morphologyEx(skin, skin, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3)));
    const auto isSkin = [&](int u, int v) {
        return u >= 0 && v >= 0 && u < skin.cols && v < skin.rows && skin.at<uchar>(v, u) != 0;
    };
    const int eyesU = int(kEyesU);
    const int eyesV = int(kEyesV);

    // Cheek to cheek, row by row over the cheekbones: outward from beside the
    // eyes to the first gap too wide to be a shadow or a freckle.
    const int gap = std::max(3, kUnit * 15 / 100);
    std::vector<double> lefts, rights;
    for (int v = eyesV + kUnit * 15 / 100; v <= eyesV + kUnit * 55 / 100; ++v) {
        const auto edge = [&](int step) {
            int u = eyesU + step * kUnit * 55 / 100;
            int lastSkin = -1;
            int misses = 0;
            for (; u >= 0 && u < skin.cols && misses < gap; u += step) {
                if (isSkin(u, v)) {
                    lastSkin = u;
                    misses = 0;
                } else {
                    ++misses;
                }
            }
            return lastSkin;
        };
        const int l = edge(-1);
        const int r = edge(+1);
        if (l >= 0 && r >= 0) {
            lefts.push_back(l - 0.5);
            rights.push_back(r + 0.5);
        }
    }
    if (lefts.size() >= 4) {
        const double l = Median(lefts);
        const double r = Median(rights);
        const double width = (r - l) / kUnit;
        if (width > 1.55 && width < 2.6) {
            m.width = width;
            m.middle = ((l + r) / 2 - eyesU) / kUnit;
            m.widthFound = true;
        }
    }

    // The brow line: the darkest row above the eyes, over both brows.
    cv::Mat grey;
    cv::cvtColor(smooth, grey, cv::COLOR_BGR2GRAY);
    double darkest = 1e9;
    for (int v = eyesV - kUnit * 70 / 100; v <= eyesV - kUnit * 20 / 100; ++v) {
        const cv::Mat band = grey(cv::Rect(eyesU - kUnit * 85 / 100, v, kUnit * 170 / 100, 1));
        const double mean = cv::mean(band)[0];
        if (mean < darkest) {
            darkest = mean;
            m.brow = double(v - eyesV) / kUnit;
        }
    }

    // The hairline: up the middle of the forehead from above the brows, the
    // first rows where skin gives way for good. A fringe that reaches the
    // brows hides it; a forehead that never ends (a bald head, a wall of skin
    // colour) gives none: both are left to the proportions.
    const int half = std::max(2, kUnit * 2 / 10);
    const int centreU = eyesU + int(std::lround(m.middle * kUnit * 0.5));
    const auto skinShare = [&](int v) {
        int count = 0;
        for (int u = centreU - half; u <= centreU + half; ++u)
            count += isSkin(u, v);
        return double(count) / (2 * half + 1);
    };
    const int start = eyesV + int(std::lround(m.brow * kUnit)) - kUnit * 15 / 100;
    const int highest = std::max(2, eyesV - kUnit * 22 / 10);
    // Skin ending lower than this is a fringe (a forehead is taller).
    const int lowestHairline = eyesV - kUnit;
    const int hold = std::max(3, kUnit / 10);
    if (skinShare(start) >= 0.5) {
        for (int v = start; v >= highest; --v) {
            bool ended = true;
            for (int i = 0; i < hold && ended; ++i)
                ended = skinShare(v - i) < 0.5;
            if (ended) {
                if (v + 1 <= lowestHairline) {
                    m.hairline = double(v + 1 - eyesV) / kUnit;
                    m.hairlineFound = true;
                }
                break;
            }
        }
    }
    return m;
}

} // namespace FaceMeasures
