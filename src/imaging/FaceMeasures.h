#pragma once

#include <QPointF>

#include <opencv2/core.hpp>

// Measures a face on a crop turned upright by the head's roll: the skin of
// the face itself (sampled under the eyes, so lighting and complexion do not
// matter) separates it from hair and background, which gives the width at the
// cheekbones, the brow line and the hairline. Internal to the face search.
namespace FaceMeasures {

// Where the frame of an upright crop lies on the photo: the photo point at
// anchor, the roll (degrees, clockwise as seen) and the crop's pixels per
// photo pixel.
struct Frame {
    QPointF centre;
    double rollDegrees = 0;
    double scale = 1;
    cv::Point2d anchor;

    QPointF toPhoto(double u, double v) const;
};

// A crop of photo (8-bit, 1, 3 or 4 channels, B G R order) turned upright
// about frame.centre, size out. Reduced with area averaging first, so a face
// of a 24-MP photo is not sampled through its pixels.
cv::Mat UprightCrop(const cv::Mat& photo, const Frame& frame, cv::Size out);

// What is measured, in units of the eye distance from the middle between the eyes
// (x to the face's right on the picture, y downward, both along the upright head).
struct Measured {
    double middle = 0;          // the face outline's middle at the cheekbones
    double width = 0;           // cheek to cheek at the cheekbones
    bool widthFound = false;    // false: the outline was unclear, width from proportions
    double brow = 0;            // the brow line (negative: above the eyes)
    double hairline = 0;        // where the forehead meets the hair (negative)
    bool hairlineFound = false; // false: hidden by a fringe or not seen, from proportions
};

// Proportions used where the photo does not show the outline or the hairline.
inline constexpr double kWidthOfEyeDistance = 2.04;
inline constexpr double kHairlineAboveEyes = 1.3;
inline constexpr double kBrowAboveEyes = 0.4;

// Pixels per eye distance in the crop Measure takes, and where the eyes lie in it.
inline constexpr int kUnit = 40;
inline constexpr int kCropWidth = 5 * kUnit;
inline constexpr int kCropHeight = 6 * kUnit;
inline constexpr double kEyesU = 2.5 * kUnit;
inline constexpr double kEyesV = 2.6 * kUnit;

// Measures the face on an upright BGR crop whose eyes lie at (kEyesU ± kUnit / 2, kEyesV).
Measured Measure(const cv::Mat& uprightBgr);

} // namespace FaceMeasures
