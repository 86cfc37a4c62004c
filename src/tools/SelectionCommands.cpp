/*
 * Binds the three selection command ids to handlers that work on the active document's photo view.
 * Each handler returns at once when no document is active. Both selection tools emit
 * moveResizeModeRequested first, then set the view's interaction and cursor. Crop emits it at the
 * end, whether it cropped or showed an error. Crop saves an undo point before cutting, notes the
 * edit against the uncropped photo, resizes the window to the cropped photo at the unchanged zoom,
 * and saves an undo point again afterwards.
 */
#include "tools/SelectionCommands.h"

#include "components/platform/Dialogs.h"
#include "components/widgets/DesignerPanel.h"
#include "core/Document.h"
#include "core/HairstyleOverlay.h"
#include "core/MainContext.h"
#include "core/PhotoView.h"
#include "core/WorkingState.h"

#include <QAction>

SelectionCommands::SelectionCommands(MainContext& main) : m_main(main) {
    main.bindHandler(CommandId::LassoSelectButton, [this] { chooseLassoSelect(); });
    main.bindHandler(CommandId::RectangleSelectButton, [this] { chooseRectangleSelect(); });
    main.bindHandler(CommandId::CropSelectionButton, [this] { cropSelection(); });
}

// Lasso hides and disables the hairstyle overlay itself, turns auto-undo off in the view and shows
// the Colors side page. It also sets LassoMode in the shared working state, and cropSelection
// refuses to crop while that flag is set.
void SelectionCommands::chooseLassoSelect() {
    emit moveResizeModeRequested();
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    m_main.command(CommandId::LassoSelectButton)->setChecked(true);
    doc->RT1->setActive(false);
    if (doc->HairstyleShown()) {
        doc->hairstyleOverlay->setEnabled(false);
        doc->hairstyleOverlay->hide();
    }
    doc->photoView->setInteraction(PhotoView::Interaction::LassoSelect);
    doc->photoView->setCursor(Qt::CrossCursor);
    m_main.state().LassoMode = true;
    doc->photoView->setAutoUndo(false);
    m_main.showSidePage(SidePage::Colors, true);
}

// Unlike lasso, the hairstyle is hidden by whatever handles hideHairstyleRequested, and LassoMode
// is not set here.
void SelectionCommands::chooseRectangleSelect() {
    emit moveResizeModeRequested();
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    m_main.command(CommandId::RectangleSelectButton)->setChecked(true);
    doc->RT1->setActive(false);
    if (doc->HairstyleShown())
        emit hideHairstyleRequested();
    doc->photoView->setInteraction(PhotoView::Interaction::RectangleSelect);
    doc->photoView->setCursor(Qt::CrossCursor);
}

void SelectionCommands::cropSelection() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    m_main.command(CommandId::CropSelectionButton)->setChecked(true);
    PhotoView* view = doc->photoView;
    // An error is shown when there is no selection or lasso mode is on, so a lasso selection is
    // never cropped by this command.
    if (!view->hasSelection() || m_main.state().LassoMode) {
        Dialogs::ShowError(m_main.mainWidget(), m_main.MessageText(QStringLiteral("Label11")));
    } else {
        view->setAutoFit(false); // the zoom stays while the window shrinks
        // The bounds are read before clearSelection discards the selection; any selection is
        // cropped to its bounding rectangle.
        const QRect bounds = view->selection().bounds();
        doc->AutoSavePhotoUndo();
        const QImage uncropped = view->photo();
        QImage cropped = uncropped.copy(bounds);
        view->clearSelection();
        view->setPhoto(std::move(cropped));
        // The edit is noted against the uncropped copy kept above, with the crop rectangle and the
        // new photo size.
        doc->NotePhotoEdit(uncropped, PhotoEdits::Crop(bounds, view->photo().size()));
        // The window takes the cropped photo's displayed size at the unchanged zoom.
        const QSize extent = view->displayedExtent();
        doc->SetClientSize(extent);
        doc->AlignPhotoViewToClient();
        view->setAutoFit(true);
        doc->SavePhotoUndo(); // the cropped photo is what Undo restores
    }
    // Reached on both paths, so an error also ends with the Move, Resize Hairstyle mode requested.
    emit moveResizeModeRequested();
}
