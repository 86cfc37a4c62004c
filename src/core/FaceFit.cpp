#include "core/FaceFit.h"

#include "components/platform/Dialogs.h"
#include "core/Document.h"
#include "core/MainContext.h"
#include "core/PhotoView.h"
#include "imaging/HairstyleGeometryCache.h"

#include <QApplication>
#include <QDir>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace FaceFit {

void SearchAhead(Document& doc) {
    if (!doc.photoView)
        return;
    const QImage photo = doc.photoView->photo();
    const qint64 key = photo.cacheKey();
    if (photo.isNull() || key == doc.FacePhotoKey || (key == doc.FaceSearchKey && doc.FaceSearch.isValid()))
        return;
    // The copy shares the photo's pixels; an edit meanwhile detaches the document's own.
    doc.FaceSearch = QtConcurrent::run([photo] { return FaceDetection::Detector::Shared().find(photo); });
    doc.FaceSearchKey = key;
}

const FaceDetection::Result& FaceOf(Document& doc, bool* lookedForNow) {
    const QImage& photo = doc.photoView->photo();
    const qint64 key = photo.cacheKey();
    const bool stale = key != doc.FacePhotoKey || key == 0;
    if (stale) {
        // The search started when the photo was loaded is taken (waited for
        // when it has not ended yet); one for an older photo is dropped.
        if (doc.FaceSearch.isValid() && doc.FaceSearchKey == key && key != 0)
            doc.FaceFound = doc.FaceSearch.result();
        else
            doc.FaceFound = FaceDetection::Detector::Shared().find(photo);
        doc.FaceSearch = {};
        doc.FaceSearchKey = 0;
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
    HairstyleGeometry geometry = HairstyleGeometryCache::Shared().geometryOf(path, picture);
    // A mirrored hairstyle keeps its mirror: its opening is fitted as it is shown.
    const bool mirrored = doc.model().placement().mirrored;
    if (mirrored && geometry.found) {
        const int last = picture.width() - 1;
        geometry.centreX = last - geometry.centreX;
        std::swap(geometry.openingLeft, geometry.openingRight);
        geometry.openingLeft = last - geometry.openingLeft;
        geometry.openingRight = last - geometry.openingRight;
    }
    // Fitted in the photo's own pixels; the view shows it at its zoom.
    const HairstyleFit::FaceTarget target = HairstyleFit::TargetOf(face.face);
    const QRect onPhoto = HairstyleFit::Place(geometry, picture.size(), target);
    if (onPhoto.isEmpty() || doc.photoView->photo().isNull()) {
        fit.outcome = Outcome::NoOpening;
        return fit;
    }
    fit.placement = StylePlacement::FromRect(QRectF(onPhoto), picture.size());
    fit.placement.mirrored = mirrored;
    if (target.angle != 0) {
        // Turned with the head about the hairline, which stays where it was fitted.
        fit.placement.centre = HairstyleFit::TurnedCentre(QRectF(onPhoto), target);
        fit.placement.angle = StylePlacement::NormalAngle(target.angle);
    }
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
