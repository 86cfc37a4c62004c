/*
 * Binds the Move/Resize command to the mode reset, which turns the retouch tool and colour lock
 * off, drops the photo selection and lasso mode (enabling the hairstyle overlay again), switches
 * the designer panel on with nothing selected, and sets the photo view to scrolling with automatic
 * undo. It then records the hairstyle's unturned position and its scale against the natural size
 * lbW by lbH, and clears every override cursor.
 */
#include "document/MoveResizeMode.h"

#include "components/widgets/DesignerPanel.h"
#include "core/Document.h"
#include "core/HairstyleOverlay.h"
#include "core/MainContext.h"
#include "core/PhotoView.h"
#include "core/WorkingState.h"

#include <QAction>
#include <QApplication>

MoveResizeMode::MoveResizeMode(MainContext& main) : m_main(main) {
    main.bindHandler(CommandId::MoveResizeButton, [this] { toggleMoveResize(); });
}

void MoveResizeMode::toggleMoveResize() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    WorkingState& s = m_main.state();
    s.clearToolFlags();
    s.ColorLock = false;
    m_main.releaseColorLock();
    if (QAction* scroll = m_main.command(CommandId::MoveResizeButton))
        scroll->setChecked(true);

    if (doc->photoView->hasSelection())
        doc->photoView->clearSelection();
    doc->RT1->setActive(true);
    doc->RT1->clearSelection();
    if (s.LassoMode) {
        doc->photoView->clearSelection();
        doc->hairstyleOverlay->setEnabled(true); // it stays hidden until shown again
        s.LassoMode = false;
    }
    doc->photoView->setAutoUndo(true);
    doc->photoView->setInteraction(PhotoView::Interaction::Scroll);
    doc->photoView->setCursor(Qt::OpenHandCursor);
    doc->hairstyleOverlay->setCursor(Qt::PointingHandCursor);
    RecordOverlay(*doc, s);
    // Override cursors stack, so this pops all of them, however many were set.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void MoveResizeMode::RecordOverlay(Document& doc, WorkingState& s) {
    // A turned hairstyle's control holds its turned bounds: the place recorded is the unturned one.
    const QRect bounds = doc.unturnedViewBounds();
    doc.lbLeft = bounds.x();
    doc.lbTop = bounds.y();
    // The position above is recorded even here; only the scale falls back to 1.0.
    if (doc.lbW <= 0 || doc.lbH <= 0) {
        s.StyleScaleX = s.StyleScaleY = 1.0;
        return;
    }
    // Example: bounds width 150 and lbW 100 give 15000 / 100 / 100.0, so StyleScaleX is 1.5.
    const qint32 width100 = bounds.width() * 100;
    const qint32 height100 = bounds.height() * 100;
    s.StyleScaleX = double(width100) / doc.lbW / 100.0;
    s.StyleScaleY = double(height100) / doc.lbH / 100.0;
}
