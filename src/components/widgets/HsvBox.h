#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// A gradient box for picking a colour: a saturation (left to right) and value
// (bottom to top) field at the current hue, and beside it a hue bar. Hue runs
// 0..359, saturation and value 0..99. A click or drag picks a colour; the
// release is the box's click. Keyboard: the arrows move in the field, Page
// Up and Page Down step the hue, Space or Enter clicks.
class HsvBox : public QWidget {
    Q_OBJECT
public:
    explicit HsvBox(QWidget* parent = nullptr);

    // The current colour, exactly as picked or as set.
    QColor color() const { return m_color; }
    // Sets the colour and shows its position; no signal.
    void setColor(const QColor& color);

    int hue() const { return m_hue; }
    int saturation() const { return m_saturation; }
    int value() const { return m_value; }
    void setHsv(int hue, int saturation, int value);

    int hueBarWidth() const { return m_hueBarWidth; }
    void setHueBarWidth(int width);
    int hueBarSpacing() const { return m_spacing; }
    void setHueBarSpacing(int spacing);

    QSize sizeHint() const override { return QSize(190, 72); }

signals:
    void colorChanged(const QColor& color);
    // A click into the box (mouse release, or Space / Enter) after the colour is picked.
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QRect fieldRect() const;
    QRect hueRect() const;
    void pickAt(QPoint p);
    void pickHsv(int hue, int saturation, int value);

    QColor m_color{Qt::white};
    int m_hue = 0;
    int m_saturation = 0;
    int m_value = 99;
    int m_hueBarWidth = 30;
    int m_spacing = 3;
    enum class Drag { None, Field, Hue } m_drag = Drag::None;
    QImage m_field; // the field at m_fieldHue
    int m_fieldHue = -1;
    QImage m_hueBar;
};
