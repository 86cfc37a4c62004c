#pragma once

#include <QDialog>
#include <QImage>
#include <QWidget>

class MainContext;
class QLabel;
class QPushButton;

// The photo before and the composition after, one over the other, split by a
// divider the user drags with the mouse or moves with the arrow keys (Shift
// for larger steps): before at the left of it, after at the right.
class BeforeAfterView : public QWidget {
    Q_OBJECT
public:
    explicit BeforeAfterView(QWidget* parent = nullptr);

    // Both pictures of the same size.
    void setPictures(const QImage& before, const QImage& after);
    // Where the divider stands, 0 (all after) .. 1000 (all before).
    int divider() const { return m_divider; }
    void setDivider(int permille);
    // The picture as shown, at the pictures' own size, divider line included.
    QImage composed() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect pictureRect() const;
    void dividerAt(int x);

    QImage m_before;
    QImage m_after;
    int m_divider = 500;
};

// View > Before / After: the active document's photo without and with its
// hairstyle, split by the divider; Print and Export take the picture as shown.
class BeforeAfterWindow : public QDialog {
    Q_OBJECT
public:
    BeforeAfterWindow(MainContext& main, QWidget* parent = nullptr);

    // Shows the active document, or nothing when none is open.
    void showBeforeAfter();
    void printShown();
    void exportShown();

    QLabel* LabelAntes;
    QLabel* LabelDepois;
    BeforeAfterView* View;
    QPushButton* BtnImprimir;
    QPushButton* BtnExportar;
    QPushButton* BtnFechar;

private:
    MainContext& m_main;
};
