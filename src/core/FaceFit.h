#pragma once

#include "core/DocumentModel.h"
#include "imaging/FaceDetection.h"
#include "imaging/HairstyleFit.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <optional>

class Document;
class MainContext;

// Fitting the hairstyle picture of a document to the face in its photo. The
// face is looked for once per photo; the hairstyle's geometry once per file.
namespace FaceFit {

enum class Outcome { Fitted, NoFace, PhotoTooSmall, CascadeMissing, NoOpening };

struct Fit {
    Outcome outcome = Outcome::NoFace;
    StylePlacement placement; // where the hairstyle lies on the photo, turned with the head, when fitted
    QRect bounds;             // the overlay's bounds in the photo view, when fitted
    QString missingFile;      // the cascade file that is missing
    bool faceNew = false;     // the face was looked for now, not taken from the document's last search
};

// Starts looking for the face in the document's photo on a worker thread,
// unless it is known or being looked for already. Nothing of the document is
// touched there: it may be closed while the search runs.
void SearchAhead(Document& doc);

// The face in the document's photo, in the photo's pixels.
const FaceDetection::Result& FaceOf(Document& doc, bool* lookedForNow = nullptr);

// The placement that fits the hairstyle file at path, loaded as picture, to
// the document's face: turned by the head's roll, mirrored as the document's
// hairstyle is.
Fit FitFor(Document& doc, const QString& path, const QImage& picture);

// The message of a fit that failed (empty for a fitted one).
QString MessageFor(const MainContext& main, const Fit& fit);

// The placement of a hairstyle that is fitted on its own (placing, Next
// Hairstyle, a sheet's cell): none when it cannot be fitted, and the caller
// keeps the place it would have used. A photo without a face is reported
// once, when it is first searched.
std::optional<StylePlacement> FitQuietly(MainContext& main, Document& doc, const QString& path,
                                         const QImage& picture);

} // namespace FaceFit
