#include "core/FaceFit.h"

#include "components/platform/Dialogs.h"
#include "core/Document.h"
#include "core/MainContext.h"
#include "core/PhotoView.h"
#include "imaging/HairstyleGeometryCache.h"

#include <QApplication>
#include <QDir>

namespace FaceFit {

const FaceDetection::Result& FaceOf(Document& doc, bool* lookedForNow) {
    const QImage& photo = doc.photoView->photo();
    const qint64 key = photo.cacheKey();
    const bool stale = key != doc.FacePhotoKey || key == 0;
    if (stale) {
        doc.FaceFound = FaceDetection::Detector::Shared().find(photo);
        // A missing cascade may be installed while the program runs: it is not remembered.
        doc.FacePhotoKey = doc.FaceFound.outcome == FaceDetection::Outcome::CascadeMissing ? 0 : key;
    }
    if (lookedForNow)
        *lookedForNow = stale;
    return doc.FaceFound;
}

Fit FitFor(Document& doc, const QString& path, const QImage& picture) {
    Fit fit;
    const FaceDetection::Result& face = FaceOf(doc, &fit.faceNew);
    switch (face.outcome) {
    case FaceDetection::Outcome::Found:
        break;
    case FaceDetection::Outcome::NoFace:
        fit.outcome = Outcome::NoFace;
        return fit;
    case FaceDetection::Outcome::PictureTooSmall:
        fit.outcome = Outcome::PhotoTooSmall;
        return fit;
    case FaceDetection::Outcome::CascadeMissing:
        fit.outcome = Outcome::CascadeMissing;
        fit.missingFile = face.missingFile;
        return fit;
    }
    const HairstyleGeometry geometry = HairstyleGeometryCache::Shared().geometryOf(path, picture);
    // Fitted in the photo's own pixels; the view shows it at its zoom.
    const QRect onPhoto = HairstyleFit::Place(geometry, picture.size(), HairstyleFit::TargetOf(face.face));
    if (onPhoto.isEmpty() || doc.photoView->photo().isNull()) {
        fit.outcome = Outcome::NoOpening;
        return fit;
    }
    fit.placement = StylePlacement::FromRect(QRectF(onPhoto), picture.size());
    fit.bounds = doc.viewBoundsOf(fit.placement, picture.size());
    fit.outcome = Outcome::Fitted;
    return fit;
}

QString MessageFor(const MainContext& main, const Fit& fit) {
    switch (fit.outcome) {
    case Outcome::Fitted:
        return {};
    case Outcome::NoFace:
        return main.MessageText(QStringLiteral("Label68"));
    case Outcome::PhotoTooSmall:
        return main.MessageText(QStringLiteral("Label69")).arg(FaceDetection::kMinimumShortSide);
    case Outcome::CascadeMissing:
        return main.MessageText(QStringLiteral("Label70")).arg(QDir::toNativeSeparators(fit.missingFile));
    case Outcome::NoOpening:
        return main.MessageText(QStringLiteral("Label71"));
    }
    return {};
}

std::optional<StylePlacement> FitQuietly(MainContext& main, Document& doc, const QString& path,
                                         const QImage& picture) {
    const Fit fit = FitFor(doc, path, picture);
    if (fit.outcome == Outcome::Fitted)
        return fit.placement;
    // A hairstyle without an opening keeps the recorded place without a word;
    // a photo without a face is said once, not for every hairstyle laid on it.
    if (fit.faceNew && fit.outcome != Outcome::NoOpening) {
        // The wait cursor of a sheet would sit over the message box.
        const bool waiting = QApplication::overrideCursor() != nullptr;
        if (waiting)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
        Dialogs::ShowInformation(main.mainWidget(), MessageFor(main, fit));
        if (waiting)
            QApplication::restoreOverrideCursor();
    }
    return std::nullopt;
}

} // namespace FaceFit
