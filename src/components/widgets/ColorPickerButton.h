#pragma once

#include <QColor>
#include <QToolButton>

class QMenu;
class QGridLayout;

// A button whose face shows a colour (its selection colour) and whose arrow
// opens a drop-down grid of colours (no system colours). A click on the face
// is the button's click; picking a colour in the drop-down makes it the
// selection colour and reports the pick. Keyboard: Space clicks the face,
// Alt+Down or F4 opens the drop-down, whose cells take Tab and Enter.
class ColorPickerButton : public QToolButton {
    Q_OBJECT
public:
    explicit ColorPickerButton(QWidget* parent = nullptr);

    QColor selectionColor() const { return m_selectionColor; }
    // Emits changed() when the colour differs from the current one.
    void setSelectionColor(const QColor& color);

    // The drop-down's colours, in rows of eight.
    static QList<QColor> DropDownColors();
    int popupSpacing() const { return m_popupSpacing; }
    void setPopupSpacing(int spacing);

signals:
    // The selection colour changed to a different value.
    void changed();
    // A colour was picked in the drop-down (after changed(), when it differed).
    void dropChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuildDropDown();
    void updateFace();

    QColor m_selectionColor{Qt::white};
    int m_popupSpacing = 8;
    QMenu* m_dropDown;
};
