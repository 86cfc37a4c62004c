#pragma once

#include <QColor>
#include <QSlider>

// A horizontal slider whose track is filled with a colour of the program's
// choosing (the colour-mix and make-up trackers show the chosen colour).
class Tracker : public QSlider {
    Q_OBJECT
public:
    explicit Tracker(QWidget* parent = nullptr);

    QColor trackColor() const { return m_trackColor; }
    void setTrackColor(const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_trackColor{Qt::white};
};
