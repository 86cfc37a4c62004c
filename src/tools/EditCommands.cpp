#include "tools/EditCommands.h"

#include "components/platform/Dialogs.h"
#include "core/ClipboardPhoto.h"
#include "core/Document.h"
#include "core/DocumentSource.h"
#include "core/HairstyleOverlay.h"
#include "core/MainContext.h"
#include "core/PhotoView.h"
#include "core/WorkingState.h"
#include "imaging/ImageOps.h"
#include "tools/ViewSizeCommands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

EditCommands::EditCommands(MainContext& main, ViewSizeCommands& viewSizes)
    : m_main(main), m_viewSizes(viewSizes) {
    main.bindHandler(CommandId::Redo, [this] { redo(); });
    main.bindHandler(CommandId::Copy, [this] { copy(); });
    main.bindHandler(CommandId::Paste, [this] { paste(); });
}

void EditCommands::undo() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    // A change of the shown hairstyle since its snapshot (a stroke or a colour
    // on it) is in no step of the history: it goes first, and the hairstyle
    // returns to its snapshot, in its place and size.
    if (doc->HairstyleShown() && !doc->ImageAux2.isNull() &&
        doc->hairstyleOverlay->picture() != doc->ImageAux2) {
        doc->hairstyleOverlay->setPicture(doc->ImageAux2);
        return;
    }
    // Otherwise Undo walks the history's steps, photo and hairstyle together.
    doc->UndoPhotoStep();
}

void EditCommands::redo() {
    if (Document* doc = m_main.activeDocument())
        doc->RedoPhotoStep();
}

void EditCommands::copy() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    const PhotoView* view = doc->photoView;
    QImage picture;
    if (view->hasSelection()) {
        // The bounding rectangle at the photo's resolution, black outside a lasso.
        const PhotoSelection& s = view->selection();
        picture = ImageOps::CutOut(view->photo(), s.bounds(), s.mask(), qRgb(0, 0, 0));
    } else {
        picture = doc->WindowSnapshot();
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picture.convertToFormat(QImage::Format_RGB888));
}

void EditCommands::paste() {
    // The picture is checked first: a paste that cannot succeed changes nothing.
    QImage pasted = TakeClipboardPhoto(m_main);
    if (pasted.isNull())
        return;
    emit moveResizeModeRequested();
    WorkingState& s = m_main.state();
    s.PastedPhotoCount += 1;
    if (Document* active = m_main.activeDocument(); active && active->IsMaximized())
        m_viewSizes.normalSize();
    m_main.CreateDocument(DocumentSource::FromClipboard(
        std::move(pasted), m_main.MessageText(QStringLiteral("Label200")).arg(++m_pastedPhotos)));
}
