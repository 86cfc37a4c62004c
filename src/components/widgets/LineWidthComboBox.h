#pragma once

#include <QComboBox>

// A drop-down of line widths 1..20, each entry drawn as a line of its width
// beside its number. Keyboard: the arrow keys step through the widths, Alt+Down
// or F4 opens the list.
class LineWidthComboBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int MinWidth = 1;
    static constexpr int MaxWidth = 20;

    explicit LineWidthComboBox(QWidget* parent = nullptr);

    int lineWidth() const { return currentIndex() + MinWidth; }
    // A width outside 1..20 is ignored.
    void setLineWidth(int width);

signals:
    // The user chose a width (or it was set in code).
    void lineWidthChosen(int width);
};
