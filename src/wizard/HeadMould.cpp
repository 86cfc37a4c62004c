/*
 * Defines the head mould's outlines and eye points in area coordinates, and the MouldFit that maps
 * photo pixels onto that area. Every outline point is given relative to the head, with x = 0 on
 * the face's middle and y = 0 at the crown, and is shifted by kOrigin. A MouldFit pins one photo
 * point onto one area point. move shifts the pinned area point. scaleBy and rotateBy first re-pin
 * the fit on their pivot, so the pixel under the pivot stays still, and then change the scale or
 * the angle. Whole and FromFace give starting fits.
 */
#include "wizard/HeadMould.h"

#include "imaging/HeadProportions.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace HeadMould {

namespace {
// Mould units to area coordinates: at(0, 0) is kOrigin, (160, 56).
QPointF at(double x, double y) {
    return kOrigin + QPointF(x, y);
}
} // namespace

using HeadProportions::FaceHalfWidth;

QPainterPath SkullOutline() {
    // Round over the crown, widest at the temples, narrowing to the ears.
    QPainterPath path;
    path.moveTo(at(-kSkullHalfWidth + 6, 104));
    path.cubicTo(at(-kSkullHalfWidth - 2, 70), at(-kSkullHalfWidth, 0), at(0, 0));
    path.cubicTo(at(kSkullHalfWidth, 0), at(kSkullHalfWidth + 2, 70), at(kSkullHalfWidth - 6, 104));
    return path;
}

// The left side goes down in 4-unit steps (y = 20, 24, ..., 128), and two curves meet at the chin
// (0, 148). The right side climbs back in the same steps, and a curve over the hairline, its
// control point at y = 12, closes on the start point.
QPainterPath FaceOutline() {
    // From the hairline down each cheek to the chin.
    constexpr double top = 20, jaw = 128, chin = 148;
    QPainterPath path;
    path.moveTo(at(-FaceHalfWidth(top), top));
    for (double y = top; y <= jaw; y += 4)
        path.lineTo(at(-FaceHalfWidth(y), y));
    path.cubicTo(at(-FaceHalfWidth(jaw) + 4, chin - 6), at(-12, chin), at(0, chin));
    path.cubicTo(at(12, chin), at(FaceHalfWidth(jaw) - 4, chin - 6), at(FaceHalfWidth(jaw), jaw));
    for (double y = jaw; y >= top; y -= 4)
        path.lineTo(at(FaceHalfWidth(y), y));
    path.quadTo(at(0, top - 8), at(-FaceHalfWidth(top), top));
    return path;
}

// Builds two separate subpaths, one per side. Each is a near-straight neck edge from y = 140 to
// 178, then a curve out to the shoulder at x = ±120, y = 224.
QPainterPath NeckOutline() {
    QPainterPath path;
    for (int side : {-1, 1}) {
        path.moveTo(at(side * 24, 140));
        path.lineTo(at(side * 26, 178));
        path.cubicTo(at(side * 40, 196), at(side * 80, 200), at(side * 120, 224));
    }
    return path;
}

QPointF LeftEye() {
    // (-20, 72) in mould units, which is (140, 128) in the area; RightEye is its mirror at (180,
    // 128).
    return at(-kEyeDistance / 2, kEyeLineY);
}
QPointF RightEye() {
    return at(kEyeDistance / 2, kEyeLineY);
}

} // namespace HeadMould

// Qt applies the last call first, so a photo pixel p goes to areaPoint + rotate(angle)(scale * (p
// - photoPoint)). This puts photoPoint exactly on areaPoint.
QTransform MouldFit::photoToArea() const {
    QTransform t;
    t.translate(areaPoint.x(), areaPoint.y());
    t.rotate(angle);
    t.scale(scale, scale);
    t.translate(-photoPoint.x(), -photoPoint.y());
    return t;
}

void MouldFit::move(QPointF d) {
    areaPoint += d;
}

namespace {
// Re-anchors the fit on an area point, so the photo point under it stays put.
void pivotOn(MouldFit& fit, QPointF areaPivot) {
    bool invertible = false;
    const QTransform back = fit.photoToArea().inverted(&invertible);
    if (!invertible)
        return;
    // The mapping itself does not change here; only the pinned pair moves onto the pivot, so the
    // scale or angle change that follows happens about it.
    fit.photoPoint = back.map(areaPivot);
    fit.areaPoint = areaPivot;
}
} // namespace

void MouldFit::scaleBy(double factor, QPointF areaPivot) {
    // Zero, negative and NaN factors are all rejected.
    if (!(factor > 0))
        return;
    pivotOn(*this, areaPivot);
    scale = std::clamp(scale * factor, kMinScale, kMaxScale);
}

void MouldFit::rotateBy(double degrees, QPointF areaPivot) {
    pivotOn(*this, areaPivot);
    // Keeps the angle in [-180, 180]: 179 + 2 gives -179.
    angle = std::remainder(angle + degrees, 360.0);
}

MouldFit MouldFit::Whole(QSize photo) {
    MouldFit fit;
    if (photo.isEmpty())
        return fit;
    fit.photoPoint = QPointF(photo.width() / 2.0, photo.height() / 2.0);
    fit.areaPoint = QPointF(HeadMould::kArea.width() / 2.0, HeadMould::kArea.height() / 2.0);
    // The smaller ratio makes both sides fit: a 640 x 480 photo gives min(0.5, 0.79) = 0.5, which
    // is 320 x 240 area units.
    fit.scale = std::clamp(std::min(double(HeadMould::kArea.width()) / photo.width(),
                                    double(HeadMould::kArea.height()) / photo.height()),
                           kMinScale, kMaxScale);
    return fit;
}

MouldFit MouldFit::FromFace(const QRectF& box, std::optional<QPointF> leftEye,
                            std::optional<QPointF> rightEye) {
    MouldFit fit;
    if (leftEye && rightEye) {
        const QPointF d = *rightEye - *leftEye;
        const double distance = std::hypot(d.x(), d.y());
        // Eyes less than a pixel apart give no usable line, so the code falls through to the box.
        if (distance > 1) {
            fit.photoPoint = (*leftEye + *rightEye) / 2;
            fit.areaPoint = (HeadMould::LeftEye() + HeadMould::RightEye()) / 2;
            // Eyes at (100, 200) and (180, 220) give d = (80, 20) and a distance of about 82.5.
            // That makes the scale about 0.485 and the angle about -14.04 degrees.
            fit.scale = std::clamp(HeadMould::kEyeDistance / distance, kMinScale, kMaxScale);
            // Turn the photo so the eye line is level.
            fit.angle = -std::atan2(d.y(), d.x()) * 180.0 / 3.14159265358979323846;
            return fit;
        }
    }
    // The box's centre goes onto the default areaPoint, the face centre, and its width is scaled
    // to kFaceBoxWidth. With neither usable eyes nor a box of positive width, the default fit
    // stays: photo origin on the face centre, at scale 1.
    if (box.width() > 0) {
        fit.photoPoint = box.center();
        fit.scale = std::clamp(HeadMould::kFaceBoxWidth / box.width(), kMinScale, kMaxScale);
    }
    return fit;
}
