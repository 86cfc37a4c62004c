#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

// The client's own hair on a portrait. The face tells where hair may be
// (above and around it), where it is not (inside the face, the neck and
// clothes below it, the photo's borders away from the head); grabCut
// separates the rest by colour on a reduced copy, and a guided filter brings
// the result back to the photo's size with a soft edge that follows the
// strands. Everything here touches only its arguments and may run on any
// thread.
namespace HairSegmentation {

// What the segmentation knows of the head, in the photo's own pixels.
struct Head {
    QRectF face; // brow to chin
    std::optional<QPointF> leftEye, rightEye;
    // From the face's own outline and skin, when measured: the middle of the
    // face on the hairline (hairlineFound: seen, not placed by proportions),
    // and the width at the cheekbones.
    std::optional<QPointF> hairline;
    bool hairlineFound = false;
    double width = 0;
};

enum class Outcome {
    Found,
    NoFace,
    PictureTooSmall,
    CascadeMissing, // missingFile names it
    NoHair,         // a bald or shaved head, or hair that cannot be told from what is around it
    Cancelled,
};

struct HeadResult {
    Outcome outcome = Outcome::NoFace;
    Head head;
    QString missingFile;
};

// The one place the head is measured for the hair. Of several faces the
// largest is taken.
HeadResult MeasureHead(const QImage& photo);

// Hears (done, total) as the work goes on; answering false stops it.
using Progress = std::function<bool(int done, int total)>;

// The grabCut copy holds at most this many pixels.
inline constexpr qint64 kWorkPixels = 60'000;
// The guided filter runs on a copy of the hair's surroundings of at most this
// many pixels; its coefficients are then spread over the photo's own pixels.
inline constexpr qint64 kRefinePixels = 700'000;

struct Result {
    Outcome outcome = Outcome::NoHair;
    // Format_Grayscale8 of the photo's size: 255 hair, 0 not hair, between on
    // the soft edge. Null unless Found.
    QImage mask;
};

Result FindOwnHair(const QImage& photo, const Head& head, const Progress& progress = {});

// The user's marks for the styles creator (Format_Grayscale8, the picture's size).
enum Mark : uchar { Unmarked = 0, HairMark = 1, BackgroundMark = 2 };

// The hair from the face and the user's marks together: marks are certain,
// the face's seeds fill in where nothing is marked. Without a head the marks
// alone lead (then at least one hair mark is needed). A hard mask (0 or 255)
// of the picture's size; null when cancelled or when nothing could be found.
QImage FindHairWithMarks(const QImage& picture, const std::optional<Head>& head, const QImage& marks,
                         const Progress& progress = {});

// The photo rebuilt where fill is set (Format_Grayscale8, the photo's size,
// soft edge allowed): the area is filled from its surroundings on a reduced
// copy, grain like that around it is added at the photo's size, and the
// result is blended in by the mask's value. Pixels where fill is 0 are kept
// exactly. No colour is taken from where avoid is set (the rest of the hair,
// under the hairstyle; null for none). Where skin is set (HeadSkin; null for
// none) the fill continues the face's skin, from the pixels there that look
// like it, and elsewhere the background, from what lies outside the head.
// Null when cancelled.
QImage FillFromSurroundings(const QImage& photo, const QImage& fill, const QImage& avoid = {},
                            const QImage& skin = {}, const Progress& progress = {});

// The head without its hair, where a forehead, temples and crown would be
// skin (Format_Grayscale8, size given): 255 inside, a soft edge.
QImage HeadSkin(const Head& head, QSize size);

// Where the hairstyle's opacity (0..255) reaches this, the photo under it is
// the hairstyle's and hiding the hair never touches it.
inline constexpr int kCoveredFrom = 128;

// What Hide Own Hair rebuilds: the hair (widened a little, so its fringe goes
// too), never where the hairstyle covers the photo (covered: Format_Grayscale8,
// the hairstyle's opacity; from kCoveredFrom on) nor inside the face. Format_Grayscale8 of
// the hair mask's size.
QImage HideArea(const QImage& hair, const QImage& covered, const Head& head);

// The inside of the face, which hiding the hair never touches
// (Format_Grayscale8, size given, 255 inside).
QImage FaceInside(const Head& head, QSize size);

} // namespace HairSegmentation
