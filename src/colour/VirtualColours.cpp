/*
 * Wires the five Virtual Color commands to fixed calls of ApplyVirtualColor and records the chosen
 * colour on the document. ApplyVirtualColor first tries the lasso selection through
 * applyToSelection, which works from the panel's selectionBase. Only when that declines does it
 * recolour the hairstyle from the document's ImageAux2 snapshot.
 */
#include "colour/VirtualColours.h"

#include "colour/ColourPanel.h"
#include "components/platform/FileChecks.h"
#include "components/platform/Wording.h"
#include "core/Document.h"
#include "core/HairstyleOverlay.h"
#include "core/MainContext.h"
#include "core/PhotoView.h"
#include "core/WorkingState.h"
#include "imaging/ColourVariation.h"
#include "imaging/SelectionRegion.h"

#include <QApplication>

// The handlers capture this, so the object must stay alive for as long as these commands can run.
VirtualColours::VirtualColours(MainContext& main, const ColourPanel& panel) : m_main(main), m_panel(panel) {
    main.bindHandler(CommandId::Yellow, [this] { applyYellow(); });
    main.bindHandler(CommandId::Brown, [this] { applyBrown(); });
    main.bindHandler(CommandId::Red, [this] { applyRed(); });
    main.bindHandler(CommandId::Black, [this] { applyBlack(); });
    main.bindHandler(CommandId::BackToNormal, [this] { backToNormalColour(); });
}

namespace {
// The colour a look was given, for the client's record and the handout.
void NoteColour(MainContext& main, const QString& note) {
    // A note is written whenever a snapshot exists, even when the colour went to the lasso
    // selection; without a snapshot nothing is noted.
    if (Document* doc = main.activeDocument(); doc && !doc->ImageAux2.isNull())
        doc->model().setColourNote(note);
}
} // namespace

void VirtualColours::applyYellow() {
    ApplyVirtualColor(30, 30, 0, false);
    NoteColour(m_main, Wording::Text("Virtual colour: yellow"));
}

void VirtualColours::applyBrown() {
    ApplyVirtualColor(0, 0, -25, true);
    NoteColour(m_main, Wording::Text("Virtual colour: brown"));
}

void VirtualColours::applyRed() {
    ApplyVirtualColor(20, -10, 0, false);
    NoteColour(m_main, Wording::Text("Virtual colour: red"));
}

void VirtualColours::applyBlack() {
    ApplyVirtualColor(0, 0, -40, true);
    NoteColour(m_main, Wording::Text("Virtual colour: black"));
}

void VirtualColours::backToNormalColour() {
    // When the selection path runs, the colour note is left as it was.
    if (applyToSelection(0, 0, 0, false))
        return; // the selected part as it was; a pass through HSV would round it
    // Both passes start from the snapshot, so the second replaces the first and the hairstyle ends
    // as the snapshot after a zero HSV change; the note is then cleared.
    ApplyVirtualColor(0, 0, 0, false);
    ApplyVirtualColor(0, 0, 0, true);
    NoteColour(m_main, QString());
}

bool VirtualColours::applyToSelection(int P1, int P2, int P3, bool UseHsv) {
    Document* doc = m_main.activeDocument();
    if (!doc || !m_main.state().LassoMode)
        return false;
    const PhotoSelection& selection = doc->photoView->selection();
    const QImage& base = m_panel.selectionBase();
    // The base must still match the selection's bounds: a selection redrawn with other bounds
    // after the capture makes this return false, and the caller then recolours the hairstyle
    // instead.
    if (!SelectionRegion::IsUsable(selection) || base.isNull() || base.size() != selection.bounds().size())
        return false;
    WaitCursor wait;
    QImage picture = base.copy();
    if (UseHsv)
        VaryHsv(picture, P1, P2, P3);
    else
        ShiftIntensity(picture, P1, P2, P3);
    SelectionRegion::PutBack(doc->photoView->photoForEditing(), picture, selection, base);
    doc->photoView->photoChanged();
    return true;
}

void VirtualColours::ApplyVirtualColor(int P1, int P2, int P3, bool UseHsv) {
    if (applyToSelection(P1, P2, P3, UseHsv))
        return;
    Document* doc = m_main.activeDocument();
    if (!doc || doc->ImageAux2.isNull())
        return;
    WaitCursor wait;
    // Worked on a copy: the snapshot is never touched, so every virtual colour
    // starts from it and none piles up on another.
    QImage picture = doc->ImageAux2.copy();
    if (UseHsv)
        VaryHsv(picture, P1, P2, P3);
    else
        ShiftIntensity(picture, P1, P2, P3);
    // Whether the hairstyle is shown or not.
    doc->hairstyleOverlay->setPicture(std::move(picture));
}
