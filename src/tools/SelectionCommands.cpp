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
    main.bindHandler(CommandId::BT_LACO, [this] { BT_LACOClick(); });
    main.bindHandler(CommandId::BT_SQUARE, [this] { BT_SQUAREClick(); });
    main.bindHandler(CommandId::BT_CROP, [this] { BT_CROPClick(); });
}

void SelectionCommands::BT_LACOClick() {
    emit moveResizeModeRequested();
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    m_main.command(CommandId::BT_LACO)->setChecked(true);
    doc->RT1->setActive(false);
    if (doc->HairstyleShown()) {
        doc->Image2->setEnabled(false);
        doc->Image2->hide();
    }
    doc->Image1->setInteraction(PhotoView::Interaction::LassoSelect);
    doc->Image1->setCursor(Qt::CrossCursor);
    m_main.state().LassoMode = true;
    doc->Image1->setAutoUndo(false);
    m_main.showSidePage(SidePage::Colors, true);
}

void SelectionCommands::BT_SQUAREClick() {
    emit moveResizeModeRequested();
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    m_main.command(CommandId::BT_SQUARE)->setChecked(true);
    doc->RT1->setActive(false);
    if (doc->HairstyleShown())
        emit hideHairstyleRequested();
    doc->Image1->setInteraction(PhotoView::Interaction::RectangleSelect);
    doc->Image1->setCursor(Qt::CrossCursor);
}

void SelectionCommands::BT_CROPClick() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    m_main.command(CommandId::BT_CROP)->setChecked(true);
    PhotoView* view = doc->Image1;
    if (!view->hasSelection() || m_main.state().LassoMode) {
        Dialogs::ShowError(m_main.mainWidget(), m_main.MessageText(QStringLiteral("Label11")));
    } else {
        view->setAutoFit(false); // the zoom stays while the window shrinks
        const QRect bounds = view->selection().bounds();
        doc->AutoSavePhotoUndo();
        const QImage uncropped = view->photo();
        QImage cropped = uncropped.copy(bounds);
        view->clearSelection();
        view->setPhoto(std::move(cropped));
        doc->NotePhotoEdit(uncropped, PhotoEdits::Crop(bounds, view->photo().size()));
        // The window takes the cropped photo's displayed size at the unchanged zoom.
        const QSize extent = view->displayedExtent();
        doc->SetClientSize(extent);
        doc->AlignPhotoViewToClient();
        view->setAutoFit(true);
        doc->SavePhotoUndo(); // the cropped photo is what Undo restores
    }
    emit moveResizeModeRequested();
}
