#pragma once

#include "components/platform/ColorText.h"

#include <QColor>
#include <QList>
#include <QWidget>

class ColorPickerButton;
class ColourPanel;
class HsvBox;
class MainContext;
class QAbstractButton;
class QToolButton;
class Tracker;

// The palette of 42 colour buttons, the gradient box, the colour-mix button
// with its drop-down and percentage, Tint Hairstyle and the lock. A chosen
// colour is blended over the colour panel's target (the lasso selection or the
// shown hairstyle); with the lock on, choosing a colour only sets the drawing
// colour of the retouch tools.
class Palette : public QWidget {
    Q_OBJECT
public:
    Palette(MainContext& main, ColourPanel& panel, QWidget* parent = nullptr);

    static constexpr int ButtonCount = 42;
    // The colour designed into palette button n (1..42).
    static ColorValue DesignColour(int n);
    ColorValue ButtonColour(int n) const;
    void SetButtonColour(int n, ColorValue colour);
    QAbstractButton* Button(int n) const;

    // The stored palette colours (zColor1..42), PercColorMix and IntensityMakeUp;
    // empty or unreadable values keep what the controls show.
    void RestoreSettings();

    // The chosen colour: the colour-mix button's selection colour, also the
    // drawing colour of the retouch tools.
    QColor ChosenColour() const;

    // Handlers.
    void chooseUpperPaletteColour(int n); // buttons 1..24
    void chooseLowerPaletteColour(int n); // buttons 25..42
    void chooseHsvBoxColour();
    void applyColourMix(); // the colour mix
    void colourMixEdited();
    void colourMixDropChanged();
    void toggleTint();
    void toggleColourLock();

    ColorPickerButton* OvalButton1 = nullptr;
    HsvBox* HSVBox1 = nullptr;
    Tracker* janTracker1 = nullptr; // colour-mix percentage
    Tracker* janTracker2 = nullptr; // make-up intensity
    QToolButton* BT_TINT = nullptr;
    QToolButton* BT_LOCK = nullptr;

signals:
    // The make-up airbrush of the active document is to paint in this colour.
    void makeUpColourChosen(const QColor& colour);

private:
    QWidget* makeBlock(int first, int last);
    bool takeButtonColour(int n);
    void setTrackColours(const QColor& colour);

    MainContext& m_main;
    ColourPanel& m_panel;
    QList<QAbstractButton*> m_buttons;
};
