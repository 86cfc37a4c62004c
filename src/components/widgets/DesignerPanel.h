#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class DesignerHandles;

// The run-time designer panel of a document. While switched on, it takes the
// mouse and the arrow keys: a press selects the hairstyle picture (or, outside
// it, the photo view), dragging moves it, dragging one of its eight red handles
// stretches it, and only an outline follows the pointer until the release.
// Mouse moves snap to an 8-pixel grid; a control keeps at least 8 pixels inside
// its parent and is never smaller than 6 x 6.
class DesignerPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int Grid = 8;
    static constexpr int HandleSize = 8;
    static constexpr int MinimumSize = 6;
    static constexpr int KeptInside = 8;

    // Which edges a drag moves: a handle, or the whole control.
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8, Move = 16 };
    Q_DECLARE_FLAGS(Edges, Edge)

    explicit DesignerPanel(QWidget* parent = nullptr);

    // The controls it may select, innermost last: the photo view, then the hairstyle.
    void setControls(QWidget* photoView, QWidget* hairstyle);

    bool isActive() const { return m_active; }
    // Switching off drops the selection; while off the panel takes no input and draws nothing.
    void setActive(bool active);

    QWidget* selectedControl() const { return m_selected; }
    void selectControl(QWidget* control);
    // No control selected, no grab handles.
    void clearSelection();

    // The hairstyle's turn in degrees, shown beside it while the panel is on.
    double hairstyleAngle() const { return m_angle; }
    void setHairstyleAngle(double degrees);
    // The text the panel shows for an angle ("-5°"); empty for none.
    static QString AngleText(double degrees);

    bool isDragging() const { return m_dragEdges != Edges(); }
    QRect dragOutline() const { return m_outline; } // in the panel's coordinates

    // The bounds a mouse drag gives: start bounds, the edges dragged, the pointer's
    // movement, and the parent's size for the limits. Pure, for the drag and for tests.
    static QRect DraggedBounds(const QRect& start, Edges edges, QPoint delta, QSize parentSize);
    // A coordinate moved by a drag from start to raw, snapped to the grid.
    static int Snap(int start, int raw);
    // The bounds a key press gives, or the start bounds for keys that do nothing.
    static QRect KeyedBounds(const QRect& start, int key, Qt::KeyboardModifiers modifiers, QSize parentSize);

signals:
    void controlSelected(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class DesignerHandles;
    bool mousePress(QPoint panelPos, Qt::MouseButton button);
    void mouseMove(QPoint panelPos);
    void mouseRelease();
    // The selected control's bounds in the panel's coordinates, and back.
    QRect boundsInPanel(QWidget* control) const;
    QRect parentRectInPanel(QWidget* control) const;
    Edges handleAt(QPoint panelPos) const;
    QList<QRect> handleRects(const QRect& bounds) const;
    void repaintHandles();

    bool m_active = false;
    double m_angle = 0.0;
    QPointer<QWidget> m_photoView;
    QPointer<QWidget> m_hairstyle;
    QPointer<QWidget> m_selected;
    DesignerHandles* m_handles;

    Edges m_dragEdges;
    QPoint m_dragStart;  // pointer at the press, panel coordinates
    QRect m_startBounds; // control bounds at the press, parent coordinates
    QRect m_outline;     // outline while dragging, panel coordinates
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DesignerPanel::Edges)
