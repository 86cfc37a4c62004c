/*
 * Keeps the designer panel's on/off state and its selected control, repainting on each change of
 * selection; switching off also drops the selection.
 */
#include "document/DesignerPanel.h"

DesignerPanel::DesignerPanel(QWidget* parent) : QWidget(parent) {}

void DesignerPanel::setActive(bool active) {
    m_active = active;
    if (!active)
        clearSelection();
}

void DesignerPanel::selectControl(QWidget* control) {
    m_selected = control;
    update();
    if (control)
        emit controlSelected(control);
}

void DesignerPanel::clearSelection() {
    m_selected = nullptr;
    update();
}
