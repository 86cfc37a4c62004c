#pragma once

#include <QDialog>
#include <QLabel>

class HotLink;
class QLabel;

// A one-line label that shrinks its font, down to a floor, so that its whole
// text fits its width (the product line grows with the installed version).
class FitLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // The font the text is drawn in at the label's present width.
    QFont fittedFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class QPushButton;
class QToolButton;

// The about box: the product logo, a notice line, the product name with the
// installed version, the web and e-mail links and a decorative picture.
// Created once, right after the main window; closing it only hides it.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

    // The main window's Help > About: shows the box modally.
    void showAbout();

    // Handlers.
    void FormActivate(); // sets the window caption
    void closeWindow();  // OK

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr; // the notice line
    FitLabel* ProductName = nullptr;
    QPushButton* LbSpeedButton1 = nullptr;
    QLabel* Image2 = nullptr;
    HotLink* JvHotLink1 = nullptr; // web
    HotLink* JvHotLink2 = nullptr; // e-mail
    QToolButton* LbSpeedButton2 = nullptr;
    // The program's own version and the day it was built, each under its word.
    QLabel* LabelVersion = nullptr;
    QLabel* VersionNumber = nullptr;
    QLabel* LabelBuilt = nullptr;
    QLabel* BuildDate = nullptr;

    // What this build is: its version ("9.0") and its date ("2026-05-01").
    static QString BuiltVersion();
    static QString BuiltOn();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createContents();
};
