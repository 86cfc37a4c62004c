/*
 * Rebuilds the document's picture at the resolution of its photo file and writes it as JPEG or
 * PNG. TakeFullSizeSource copies everything needed out of the document on the calling thread.
 * ComposeFullSize reads the file again, replays the edits and lays the hairstyle over it, scaled
 * by the ratio of file size to shown size. WriteFullSize checks the name, composes, checks the
 * pixel count, encodes and writes through a temporary file, reporting progress and honouring
 * Cancel until the commit. ExportFullSize asks for the name and runs the write on a worker.
 */
#include "collections/FullSizeComposition.h"

#include "components/pictures/PictureReader.h"
#include "components/pictures/PictureSaving.h"
#include "components/platform/Dialogs.h"
#include "components/platform/Wording.h"
#include "components/widgets/BackgroundWork.h"
#include "core/Document.h"
#include "core/HairstyleOverlay.h"
#include "core/MainContext.h"
#include "core/PhotoView.h"
#include "imaging/HairstyleLayer.h"
#include "imaging/PhotoEdits.h"

#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>

FullSizeSource TakeFullSizeSource(const Document& document) {
    FullSizeSource source;
    source.shown = document.photoView->photo();
    // Only a photo loaded from a file gets a path and edits; otherwise photoFile stays empty and
    // the shown photo is used as it is.
    if (document.model().photoFromFile()) {
        source.photoFile = document.model().photoFile();
        source.edits = document.PhotoEditsNow();
    }
    const HairstyleOverlay* hairstyle = document.hairstyleOverlay;
    const StyleLayer layer = document.hairstyleLayer();
    // The hairstyle is copied only when its layer is visible and it has a picture; otherwise
    // source.hairstyle stays null and no overlay is drawn.
    if (layer.visible && !hairstyle->picture().isNull()) {
        source.hairstyle = hairstyle->picture();
        source.placement = layer.placement;
        source.smoothEdges = hairstyle->smoothEdges();
    }
    return source;
}

FullSizeComposition ComposeFullSize(const Document& document) {
    return ComposeFullSize(TakeFullSizeSource(document));
}

FullSizeComposition ComposeFullSize(const FullSizeSource& source, BackgroundWork::Progress* progress) {
    FullSizeComposition result;
    // Reports the percentage and returns true once cancelled; without a progress object it never
    // stops.
    const auto stopped = [progress](int percent) {
        if (!progress)
            return false;
        progress->setPercent(percent);
        return progress->cancelled();
    };
    const QImage& shown = source.shown;
    if (shown.isNull()) {
        return result; // nothing to name: the message says only that no picture was made
    }
    if (!source.photoFile.isEmpty()) {
        // The file as it is now, read as every photo is: only what it claims to be, upright.
        Pictures::LoadResult loaded = Pictures::LoadPhoto(source.photoFile);
        if (!loaded.ok()) {
            result.error = loaded.error;
            return result;
        }
        if (stopped(30))
            return result;
        result.picture = PhotoEdits::Replay(std::move(loaded.image), source.edits);
    } else {
        // With no file, the shown photo is only converted to 24-bit, so both scales come out as 1.
        result.picture = shown.convertToFormat(QImage::Format_BGR888);
    }
    // A stop leaves a null picture with no error, so callers tell a cancel apart from a failure by
    // the progress object.
    if (result.picture.isNull() || stopped(45)) {
        result.picture = QImage();
        return result;
    }
    // For a 4000x3000 file shown at 800x600, both scales are 5.0, and a hairstyle at (100, 50,
    // 200x240) on screen becomes (500, 250, 1000x1200). shown is not null here, so its width is
    // not zero.
    result.scaleX = double(result.picture.width()) / shown.width();
    result.scaleY = double(result.picture.height()) / shown.height();

    if (source.hairstyle.isNull())
        return result;
    // The hairstyle's place on the shown photo, scaled to the composition's pixels.
    const StylePlacement& placement = source.placement;
    const QRectF onPhoto = placement.rect(source.hairstyle.size());
    const QRectF placed(onPhoto.x() * result.scaleX, onPhoto.y() * result.scaleY,
                        onPhoto.width() * result.scaleX, onPhoto.height() * result.scaleY);
    HairstyleLayer::LayTurned(result.picture, source.hairstyle, placed, placement.angle, placement.mirrored,
                              source.smoothEdges);
    if (stopped(55))
        result.picture = QImage();
    return result;
}

QSize PhotoFileSize(const Document& document) {
    if (!document.model().photoFromFile())
        return document.photoView->photo().size();
    QImageReader reader(document.model().photoFile());
    QSize size = reader.size();
    // reader.size() is the stored size; a 90-degree turn in the file's metadata swaps it, so a
    // 4000x3000 file marked as turned reports 3000x4000. An invalid size is returned unchanged.
    if (size.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        size.transpose();
    return size;
}

bool IsFullSizeFormat(const QString& path) {
    // The suffix is lowercased, so "Look.JPG" is accepted; any suffix other than jpg, jpeg or png
    // is refused.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
           suffix == QLatin1String("png");
}

FullSizeTexts CurrentFullSizeTexts(const MainContext& main) {
    return {main.MessageText(QStringLiteral("Label72")), main.MessageText(QStringLiteral("Label74")),
            main.MessageText(QStringLiteral("Label75"))};
}

FullSizeWrite WriteFullSize(const FullSizeSource& source, const QString& path, const FullSizeTexts& texts,
                            BackgroundWork::Progress* progress) {
    FullSizeWrite result;
    // The name is checked before any work is done, with the file name put into the wrongFormat
    // sentence.
    if (!IsFullSizeFormat(path)) {
        result.error = QString(texts.wrongFormat).arg(QFileInfo(path).fileName());
        return result;
    }
    const auto cancelled = [&] {
        result.cancelled = progress && progress->cancelled();
        return result.cancelled;
    };
    const FullSizeComposition composition = ComposeFullSize(source, progress);
    if (cancelled())
        return result;
    if (!composition.ok()) {
        result.error = QString(texts.cannotMake).arg(composition.error);
        return result;
    }
    // The product is taken in 64 bits because width times height can overflow an int, for example
    // 50000 x 50000.
    if (qint64(composition.picture.width()) * composition.picture.height() > Pictures::MaxPixels) {
        result.error =
            QString(texts.tooLarge).arg(composition.picture.width()).arg(composition.picture.height());
        return result;
    }
    const QByteArray bytes =
        PictureSaving::Encode(composition.picture, path, FullSizeJpegQuality, &result.error);
    // When encoding fails, Encode has already set result.error.
    if (bytes.isEmpty())
        return result;
    if (progress)
        progress->setPercent(90);
    // From here on the file is written whole: Cancel no longer takes.
    if (progress && !progress->commit()) {
        // commit() returning false is reported as a cancel, and nothing is written.
        result.cancelled = true;
        return result;
    }
    // A temporary file beside the target, every write checked, then the rename.
    result.written = PictureSaving::WriteReplacing(bytes, path, &result.error);
    if (progress)
        progress->setPercent(100);
    return result;
}

// Runs on the calling thread, with no progress and no Cancel.
bool WriteFullSize(const Document& document, const QString& path, const MainContext& main, QString* error) {
    const FullSizeWrite result =
        WriteFullSize(TakeFullSizeSource(document), path, CurrentFullSizeTexts(main));
    *error = result.error;
    return result.written;
}

FullSizeWrite WriteFullSizeInBackground(QWidget* window, const Document& document, const QString& path,
                                        const MainContext& main) {
    BackgroundWork::Texts texts;
    texts.title = main.MessageText(QStringLiteral("Label73"));
    texts.label = Wording::Text("Making the full-size picture %1...").arg(QFileInfo(path).fileName());
    std::optional<FullSizeWrite> result = BackgroundWork::Run(
        window, texts,
        [source = TakeFullSizeSource(document), path, words = CurrentFullSizeTexts(main)](
            BackgroundWork::Progress& progress) { return WriteFullSize(source, path, words, &progress); });
    // An empty result from Run is treated as a cancel.
    if (!result) {
        FullSizeWrite cancelled;
        cancelled.cancelled = true;
        return cancelled;
    }
    return *result;
}

bool ExportFullSize(MainContext& main, Document& document) {
    Dialogs::SaveRequest request;
    request.file.title = main.MessageText(QStringLiteral("Label73"));
    request.file.initialFolder = main.ProgramDir() + QStringLiteral("Photos");
    request.file.filters = {QStringLiteral("JPEG (*.jpg *.jpeg)"), QStringLiteral("PNG (*.png)")};
    request.filterIndex = 0;
    request.pictureOptions = false; // the quality is fixed
    const Dialogs::SaveAnswer answer = Dialogs::GetSaveFileName(main.mainWidget(), request);
    if (answer.path.isEmpty())
        return false;
    QString path = answer.path;
    // A name with no suffix gets one from the chosen filter: index 1 adds ".png", anything else
    // ".jpg".
    if (QFileInfo(path).suffix().isEmpty())
        path += answer.filterIndex == 1 ? QStringLiteral(".png") : QStringLiteral(".jpg");
    // The document may close while the picture is made: it is made from copies.
    const FullSizeWrite result = WriteFullSizeInBackground(main.mainWidget(), document, path, main);
    // A cancel returns false without any message.
    if (result.cancelled)
        return false;
    if (!result.written) {
        Dialogs::ShowError(main.mainWidget(), result.error);
        return false;
    }
    return true;
}
