#include "colour/VirtualColours.h"

#include "colour/ColourPanel.h"
#include "components/platform/FileChecks.h"
#include "core/Document.h"
#include "core/HairstyleOverlay.h"
#include "core/MainContext.h"
#include "core/PhotoView.h"
#include "core/WorkingState.h"
#include "imaging/ColourVariation.h"
#include "imaging/SelectionRegion.h"

#include <QApplication>

VirtualColours::VirtualColours(MainContext& main, const ColourPanel& panel) : m_main(main), m_panel(panel) {
    main.bindHandler(CommandId::Amarelo1, [this] { Amarelo1Click(); });
    main.bindHandler(CommandId::Marrom1, [this] { Marrom1Click(); });
    main.bindHandler(CommandId::Vermelho1, [this] { Vermelho1Click(); });
    main.bindHandler(CommandId::Preto1, [this] { Preto1Click(); });
    main.bindHandler(CommandId::Normal1, [this] { Normal1Click(); });
}

void VirtualColours::Amarelo1Click() {
    ApplyVirtualColor(30, 30, 0, false);
}

void VirtualColours::Marrom1Click() {
    ApplyVirtualColor(0, 0, -25, true);
}

void VirtualColours::Vermelho1Click() {
    ApplyVirtualColor(20, -10, 0, false);
}

void VirtualColours::Preto1Click() {
    ApplyVirtualColor(0, 0, -40, true);
}

void VirtualColours::Normal1Click() {
    if (applyToSelection(0, 0, 0, false))
        return; // the selected part as it was; a pass through HSV would round it
    ApplyVirtualColor(0, 0, 0, false);
    ApplyVirtualColor(0, 0, 0, true);
}

bool VirtualColours::applyToSelection(int P1, int P2, int P3, bool UseHsv) {
    Document* doc = m_main.activeDocument();
    if (!doc || !m_main.state().LassoMode)
        return false;
    const PhotoSelection& selection = doc->Image1->selection();
    const QImage& base = m_panel.selectionBase();
    if (!SelectionRegion::IsUsable(selection) || base.isNull() || base.size() != selection.bounds().size())
        return false;
    WaitCursor wait;
    QImage picture = base.copy();
    if (UseHsv)
        VaryHsv(picture, P1, P2, P3);
    else
        ShiftIntensity(picture, P1, P2, P3);
    SelectionRegion::PutBack(doc->Image1->photoForEditing(), picture, selection, base);
    doc->Image1->photoChanged();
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
    doc->Image2->setPicture(std::move(picture));
}
