#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <optional>

// The head the library's hairstyles are drawn for, in "mould units": one unit
// is one screen pixel of a placed hairstyle. The head is 116 units wide (the
// skull), the middle of the face is x = 0 and the top of the skull y = 0, as
// in the generator of the sample library, so hair cut to this mould lands on a
// photo at the size the library's hairstyles do.
namespace HeadMould {

inline constexpr double kSkullHalfWidth = 58;
inline constexpr double kEyeLineY = 72;     // the eye line
inline constexpr double kEyeDistance = 40;  // between the eye centres
inline constexpr double kFaceCentreY = 92;  // the middle of a face box, brow to chin
inline constexpr double kFaceBoxWidth = 92; // a face finder's box across the cheeks

// The area the wizard works in, in mould units, and where the head's origin lies in it.
inline constexpr QSize kArea{320, 380};
inline constexpr QPointF kOrigin{160, 56};

// The outline the user fits the photo to, in area coordinates: the skull, the
// face down to the chin, the neck and the shoulders.
QPainterPath SkullOutline();
QPainterPath FaceOutline();
QPainterPath NeckOutline();
// The eye line's two eye centres, in area coordinates.
QPointF LeftEye();
QPointF RightEye();

} // namespace HeadMould

// How the photo lies under the mould: the photo point that sits on a mould
// point (both the pivot of scaling and rotation), the scale (mould units per
// photo pixel) and the rotation of the photo in degrees, clockwise on screen.
struct MouldFit {
    QPointF photoPoint;
    QPointF areaPoint{HeadMould::kOrigin.x(), HeadMould::kOrigin.y() + HeadMould::kFaceCentreY};
    double scale = 1.0;
    double angle = 0.0;

    static constexpr double kMinScale = 0.005;
    static constexpr double kMaxScale = 20.0;

    // Photo pixels to area coordinates.
    QTransform photoToArea() const;
    // Moves the photo by d area units.
    void move(QPointF d);
    // Scales by factor / rotates by degrees about an area point, which keeps
    // the photo point under it where it is.
    void scaleBy(double factor, QPointF areaPivot);
    void rotateBy(double degrees, QPointF areaPivot);

    // The whole photo centred in the area, as large as fits.
    static MouldFit Whole(QSize photo);
    // The first guess from a face box and, when both are known, the eyes (all in
    // photo pixels): the eyes go onto the mould's eyes, else the box onto the face.
    static MouldFit FromFace(const QRectF& box, std::optional<QPointF> leftEye,
                             std::optional<QPointF> rightEye);
};
