#pragma once

#include "imaging/FaceDetection.h"
#include "imaging/HairstyleGeometry.h"

#include <QPointF>
#include <QRect>
#include <QSize>

// Where a hairstyle picture goes over a face: scaled so that its opening
// spans the face's width, its hairline on the client's hairline, centred on
// the face, then turned with the head about that hairline point. Both faces
// and bounds are in one coordinate system (the photo's pixels, or the photo
// view's, after mapping).
namespace HairstyleFit {

// What a hairstyle is fitted to.
struct FaceTarget {
    double centreX = 0;   // the face's middle on the hairline
    double hairlineY = 0; // where the forehead meets the hair
    double width = 0;     // cheek to cheek at the cheekbones
    // The head's roll, degrees, counter-clockwise as seen (as a hairstyle is
    // turned); the hairstyle turns about (centreX, hairlineY).
    double angle = 0;
    bool valid() const { return width > 0; }
};

// Rolls under this are left upright (degrees).
inline constexpr double kLeastRollDegrees = 3.0;

// Without measures, from the box, which frames the face from the brows to below the mouth.
inline constexpr double kHairlineBelowBoxTop = 0.115; // of the box height
inline constexpr double kWidthOfBox = 0.96;           // of the box width

FaceTarget TargetOf(const FaceDetection::Face& face);

// The bounds of a picture of natural size whose geometry is given, fitted to
// the target with one scale for both directions (the hairstyle keeps its
// proportions), before the turn. Empty when the geometry has no opening or the
// target is invalid.
QRect Place(const HairstyleGeometry& geometry, QSize natural, const FaceTarget& target);

// The middle of a rectangle placed by Place, once the picture is turned by
// target.angle about the target's hairline point.
QPointF TurnedCentre(const QRectF& placed, const FaceTarget& target);

} // namespace HairstyleFit
