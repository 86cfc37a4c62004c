#include "imaging/HairstyleFit.h"

#include "imaging/Rounding.h"

#include <algorithm>
#include <cmath>

namespace HairstyleFit {

FaceTarget TargetOf(const FaceDetection::Face& face) {
    FaceTarget target;
    const QRectF& box = face.box;
    if (box.isEmpty())
        return target;
    target.width = box.width() * kWidthOfBox;
    target.hairlineY = box.top() + box.height() * kHairlineBelowBoxTop;
    target.centreX = box.center().x();
    if (face.leftEye && face.rightEye) {
        const QPointF l = *face.leftEye;
        const QPointF r = *face.rightEye;
        const double distance = std::hypot(r.x() - l.x(), r.y() - l.y());
        // Eyes that are no pair for this face (too close, too far) are left out.
        if (distance > box.width() * 0.3 && distance < box.width() * 0.7) {
            target.width = distance * kWidthOfEyeDistance;
            target.hairlineY = (l.y() + r.y()) / 2.0 - distance * kHairlineAboveEyes;
            target.centreX = (l.x() + r.x()) / 2.0;
        }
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

} // namespace HairstyleFit
