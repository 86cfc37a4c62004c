/*
 * Binds the zoom, size, flip and equalize command ids to handlers on the active document. Both
 * Normal Size ids share one handler, as do both Original Photo Size ids. Each handler returns at
 * once without an active document. Original Photo Size rereads the photo file, capped at the
 * largest size the view accepts, then FitWindowToPhoto resamples it to its displayed extent.
 * Resampling and equalizing save a photo undo point first, while flipping takes a hairstyle
 * snapshot afterwards.
 */
#include "tools/ViewSizeCommands.h"

#include "components/pictures/PictureReader.h"
#include "components/platform/Dialogs.h"
#include "components/platform/FileChecks.h"
#include "core/Document.h"
#include "core/HairstyleOverlay.h"
#include "core/MainContext.h"
#include "core/PhotoView.h"
#include "core/WorkingState.h"
#include "imaging/ImageOps.h"

#include <QApplication>
#include <QFileInfo>

ViewSizeCommands::ViewSizeCommands(MainContext& main) : m_main(main) {
    main.bindHandler(CommandId::ZoomIn, [this] { zoomIn(); });
    main.bindHandler(CommandId::ZoomOut, [this] { zoomOut(); });
    main.bindHandler(CommandId::NormalSizeButton, [this] { normalSize(); });
    main.bindHandler(CommandId::NormalSize, [this] { normalSize(); });
    main.bindHandler(CommandId::OriginalPhotoSize, [this] { originalPhotoSize(); });
    main.bindHandler(CommandId::OriginalPhotoSizeButton, [this] { originalPhotoSize(); });
    main.bindHandler(CommandId::Flip, [this] { flipHairstyle(); });
    main.bindHandler(CommandId::EqualizePhoto, [this] { equalizePhoto(); });
}

// Auto-fit is off while the zoom changes and is turned on again after. The step is added, so a
// zoom of 20 becomes 25 on Zoom In and 15 on Zoom Out.
void ViewSizeCommands::zoomBy(double step) {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    PhotoView* view = doc->photoView;
    view->setAutoFit(false);
    view->setZoom(view->zoom() + step); // 0 or less is ignored
    view->setAutoFit(true, false);
}

void ViewSizeCommands::zoomIn() {
    zoomBy(5.0);
}
void ViewSizeCommands::zoomOut() {
    zoomBy(-5.0);
}

void ViewSizeCommands::normalSize() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    WaitCursor wait;
    // The fixed 243 by 315 client size and the mode request come before the file check, so they
    // happen even when the photo file is missing.
    doc->SetClientSize(QSize(243, 315));
    doc->AlignPhotoViewToClient();
    emit moveResizeModeRequested();
    if (!QFileInfo::exists(doc->model().photoFile())) {
        Dialogs::ShowInformation(m_main.mainWidget(), m_main.MessageText(QStringLiteral("Label9")));
        return;
    }
    // The view is scrolled to its origin and fitted before the hairstyle is reloaded from the
    // model's folder, type and number.
    doc->photoView->setScrollOffset(QPoint(0, 0));
    doc->photoView->fit();
    // The hairstyle in its file's colours, at natural size, top left.
    doc->LoadHairstyle(doc->model().styleFolder(), doc->model().styleType(), doc->model().styleNumber(),
                       true);
}

void ViewSizeCommands::originalPhotoSize() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    WaitCursor wait;
    emit moveResizeModeRequested();
    if (!QFileInfo::exists(doc->model().photoFile())) {
        Dialogs::ShowInformation(m_main.mainWidget(), m_main.MessageText(QStringLiteral("Label9")));
        return;
    }
    // The photo is read again from its file, capped at PhotoView::LargestPhotoSize, and replaces
    // whatever the view showed; NotePhotoLoaded records the fresh load.
    const Pictures::LoadResult loaded =
        Pictures::LoadPhoto(doc->model().photoFile(), PhotoView::LargestPhotoSize());
    if (!loaded.ok()) {
        Dialogs::ShowError(m_main.mainWidget(), loaded.error);
        return;
    }
    doc->photoView->setPhoto(loaded.image);
    doc->NotePhotoLoaded();
    doc->SetClientSize(loaded.image.size());
    doc->AlignPhotoViewToClient();
    // The overlay returns to the top left before FitWindowToPhoto sizes the window around the
    // displayed photo.
    doc->hairstyleOverlay->move(0, 0);
    FitWindowToPhoto();
}

void ViewSizeCommands::FitWindowToPhoto() {
    Document* doc = m_main.activeDocument();
    // Nothing happens without an active document or with a null photo.
    if (!doc || doc->photoView->photo().isNull())
        return;
    PhotoView* view = doc->photoView;
    view->setScrollOffset(QPoint(0, 0));
    const QSize extent = view->displayedExtent();
    // The client size is the displayed extent plus 2 each way; an extent of 600 by 400, for
    // example, gives 602 by 402.
    doc->SetClientSize(extent + QSize(2, 2));
    doc->AlignPhotoViewToClient();
    // After realignment the view's own size is the target. The photo is resampled only when its
    // bitmap differs from that size, with an undo point saved first and the edit noted against the
    // old image.
    if (view->photo().size() != view->size()) {
        doc->AutoSavePhotoUndo();
        const QImage before = view->photo();
        view->setPhoto(ImageOps::Lanczos3Resample(before, view->size()));
        doc->NotePhotoEdit(before, PhotoEdits::Resize(view->photo().size()));
    }
    view->fit();
}

void ViewSizeCommands::flipHairstyle() {
    Document* doc = m_main.activeDocument();
    // Flip does nothing unless the hairstyle is shown; the overlay picture is mirrored left to
    // right.
    if (!doc || !doc->HairstyleShown())
        return;
    WaitCursor wait;
    doc->hairstyleOverlay->setPicture(ImageOps::FlipHorizontal(doc->hairstyleOverlay->picture()));
    doc->TakeHairstyleSnapshot(); // Undo keeps the mirror
}

void ViewSizeCommands::equalizePhoto() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    WaitCursor wait;
    PhotoView* view = doc->photoView;
    doc->AutoSavePhotoUndo();
    // With a selection, equalizing is limited to its full mask at the photo's size; without one, a
    // null mask is passed.
    const QImage mask = view->hasSelection() ? view->selection().fullMask(view->photo().size()) : QImage();
    // The edit happens in place on the view's editable photo; photoChanged then tells the view it
    // differs.
    ImageOps::EqualizeBrightness(view->photoForEditing(), mask);
    view->photoChanged();
}
