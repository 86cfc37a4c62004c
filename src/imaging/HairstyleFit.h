#pragma once

#include "imaging/FaceDetection.h"
#include "imaging/HairstyleGeometry.h"

#include <QRect>
#include <QSize>

// Where a hairstyle picture goes over a face: scaled so that its opening
// spans the face's width, its hairline on the forehead, centred on the face.
// Both faces and bounds are in one coordinate system (the photo's pixels, or
// the photo view's, after mapping).
namespace HairstyleFit {

// What a hairstyle is fitted to.
struct FaceTarget {
    double centreX = 0;   // the face's middle column
    double hairlineY = 0; // where the forehead meets the hair
    double width = 0;     // cheek to cheek at the cheekbones
    bool valid() const { return width > 0; }
};

// Where the hairline and the cheeks lie, measured on hand-noted portraits.
// With both eyes found, from the eyes: their distance sizes the face more
// steadily than the cascade's box, whose size jumps by its scale steps.
inline constexpr double kWidthOfEyeDistance = 2.04; // cheek to cheek
inline constexpr double kHairlineAboveEyes = 0.545; // of the eye distance, above the eye line
// Without them, from the box, which frames the face from the brows to below the mouth.
inline constexpr double kHairlineBelowBoxTop = 0.115; // of the box height
inline constexpr double kWidthOfBox = 0.96;           // of the box width

FaceTarget TargetOf(const FaceDetection::Face& face);

// The bounds of a picture of natural size whose geometry is given, fitted to
// the target with one scale for both directions (the hairstyle keeps its
// proportions). Empty when the geometry has no opening or the target is invalid.
QRect Place(const HairstyleGeometry& geometry, QSize natural, const FaceTarget& target);

} // namespace HairstyleFit
