#pragma once

#include <QPointer>
#include <QWidget>

// The run-time designer panel of a document: while switched on, it lets the
// user select the hairstyle picture (or the photo view) and move and stretch it
// with the mouse and the keyboard.
class DesignerPanel : public QWidget {
    Q_OBJECT
public:
    explicit DesignerPanel(QWidget* parent = nullptr);

    bool isActive() const { return m_active; }
    // Switching off drops the selection.
    void setActive(bool active);

    QWidget* selectedControl() const { return m_selected; }
    void selectControl(QWidget* control);
    // No control selected, no grab handles.
    void clearSelection();

signals:
    void controlSelected(QWidget* control);

private:
    bool m_active = false;
    QPointer<QWidget> m_selected;
};
