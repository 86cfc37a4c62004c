#include "imaging/HairstyleFit.h"

#include "imaging/Rounding.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace HairstyleFit {

FaceTarget TargetOf(const FaceDetection::Face& face) {
    FaceTarget target;
    const QRectF& box = face.box;
    if (box.isEmpty())
        return target;
    target.width = box.width() * kWidthOfBox;
    target.hairlineY = box.top() + box.height() * kHairlineBelowBoxTop;
    target.centreX = box.center().x();
    if (face.measured()) {
        target.width = face.width;
        target.hairlineY = face.hairline.y();
        target.centreX = face.hairline.x();
        // A roll within the eye line's own unsteadiness is no lean: the
        // hairstyle stays upright rather than tipping by a degree or two.
        if (std::abs(face.tiltDegrees) >= kLeastRollDegrees)
            target.angle = -face.tiltDegrees;
    }
    return target;
}

QRect Place(const HairstyleGeometry& geometry, QSize natural, const FaceTarget& target) {
    if (!geometry.found || geometry.openingWidth() <= 0 || natural.isEmpty() || !target.valid())
        return {};
    const double scale = target.width / geometry.openingWidth();
    // The opening's middle, measured across its pixels (a column is one unit wide).
    const double openingMiddle = (geometry.openingLeft + geometry.openingRight + 1) / 2.0;
    const auto round = [](double v) {
        return int(RoundHalfEven(v));
    };
    const int width = std::max(1, round(natural.width() * scale));
    const int height = std::max(1, round(natural.height() * scale));
    const int left = round(target.centreX - openingMiddle * scale);
    const int top = round(target.hairlineY - geometry.hairlineY * scale);
    return {left, top, width, height};
}

QPointF TurnedCentre(const QRectF& placed, const FaceTarget& target) {
    const QPointF pivot(target.centreX, target.hairlineY);
    const QPointF v = placed.center() - pivot;
    // Counter-clockwise as seen, with y growing downward.
    const double a = target.angle * std::numbers::pi / 180.0;
    return pivot +
           QPointF(v.x() * std::cos(a) + v.y() * std::sin(a), -v.x() * std::sin(a) + v.y() * std::cos(a));
}

} // namespace HairstyleFit
