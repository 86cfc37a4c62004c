#include "collections/FullSizeComposition.h"

#include "components/pictures/PictureReader.h"
#include "components/pictures/PictureSaving.h"
#include "components/platform/Dialogs.h"
#include "core/Document.h"
#include "core/HairstyleOverlay.h"
#include "core/MainContext.h"
#include "core/PhotoView.h"
#include "imaging/HairstyleLayer.h"
#include "imaging/PhotoEdits.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>

FullSizeComposition ComposeFullSize(const Document& document) {
    FullSizeComposition result;
    const QImage& shown = document.photoView->photo();
    if (shown.isNull()) {
        return result; // nothing to name: the message says only that no picture was made
    }
    if (document.model().photoFromFile()) {
        // The file as it is now, read as every photo is: only what it claims to be, upright.
        Pictures::LoadResult loaded = Pictures::LoadPhoto(document.model().photoFile());
        if (!loaded.ok()) {
            result.error = loaded.error;
            return result;
        }
        result.picture = PhotoEdits::Replay(std::move(loaded.image), document.PhotoEditsNow());
    } else {
        result.picture = shown.convertToFormat(QImage::Format_BGR888);
    }
    if (result.picture.isNull())
        return result;
    result.scaleX = double(result.picture.width()) / shown.width();
    result.scaleY = double(result.picture.height()) / shown.height();

    const HairstyleOverlay* hairstyle = document.hairstyleOverlay;
    const StyleLayer layer = document.hairstyleLayer();
    if (!layer.visible || hairstyle->picture().isNull())
        return result;
    // The hairstyle's place on the shown photo, scaled to the composition's pixels.
    const StylePlacement& placement = layer.placement;
    const QRectF onPhoto = placement.rect(hairstyle->picture().size());
    const QRectF placed(onPhoto.x() * result.scaleX, onPhoto.y() * result.scaleY,
                        onPhoto.width() * result.scaleX, onPhoto.height() * result.scaleY);
    if (!placement.turned()) {
        HairstyleLayer::Lay(result.picture, hairstyle->picture(), placed, hairstyle->smoothEdges());
        return result;
    }
    const HairstyleLayer::Turned turned =
        HairstyleLayer::Turn(hairstyle->picture(), placed.size(), placement.angle, placement.mirrored);
    const QPointF centre = placed.center();
    HairstyleLayer::Lay(result.picture, turned.picture,
                        QRectF(centre.x() - turned.covers.width() / 2.0,
                               centre.y() - turned.covers.height() / 2.0, turned.covers.width(),
                               turned.covers.height()),
                        hairstyle->smoothEdges());
    return result;
}

QSize PhotoFileSize(const Document& document) {
    if (!document.model().photoFromFile())
        return document.photoView->photo().size();
    QImageReader reader(document.model().photoFile());
    QSize size = reader.size();
    if (size.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        size.transpose();
    return size;
}

bool IsFullSizeFormat(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
           suffix == QLatin1String("png");
}

bool WriteFullSize(const Document& document, const QString& path, const MainContext& main, QString* error) {
    if (!IsFullSizeFormat(path)) {
        *error = main.MessageText(QStringLiteral("Label75")).arg(QFileInfo(path).fileName());
        return false;
    }
    const FullSizeComposition composition = ComposeFullSize(document);
    if (!composition.ok()) {
        *error = main.MessageText(QStringLiteral("Label72")).arg(composition.error);
        return false;
    }
    if (qint64(composition.picture.width()) * composition.picture.height() > Pictures::MaxPixels) {
        *error = main.MessageText(QStringLiteral("Label74"))
                     .arg(composition.picture.width())
                     .arg(composition.picture.height());
        return false;
    }
    const QByteArray bytes = PictureSaving::Encode(composition.picture, path, FullSizeJpegQuality, error);
    if (bytes.isEmpty())
        return false;
    // A temporary file beside the target, every write checked, then the rename.
    return PictureSaving::WriteReplacing(bytes, path, error);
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
    if (QFileInfo(path).suffix().isEmpty())
        path += answer.filterIndex == 1 ? QStringLiteral(".png") : QStringLiteral(".jpg");
    QString error;
    bool written = false;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        written = WriteFullSize(document, path, main, &error);
        QApplication::restoreOverrideCursor();
    }
    if (!written) {
        Dialogs::ShowError(main.mainWidget(), error);
        return false;
    }
    return true;
}
