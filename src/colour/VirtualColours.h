#pragma once

class ColourPanel;
class MainContext;

// The "Virtual Color" menu: five fixed recolourings of the active document's
// hairstyle, each computed afresh from its snapshot, so they replace each
// other instead of piling up. In the lasso mode with a selection (the
// client's own hair) they recolour the selected part of the photo instead,
// from that part as the colour work on it began.
class VirtualColours {
public:
    VirtualColours(MainContext& main, const ColourPanel& panel);

    void applyYellow();        // Yellow
    void applyBrown();         // Brown
    void applyRed();           // Red
    void applyBlack();         // Black
    void backToNormalColour(); // Back to Normal

    // The hairstyle := the snapshot shifted in RGB (UseHsv false) or varied in
    // HSV (UseHsv true) by P1, P2, P3; the snapshot itself stays as it was.
    void ApplyVirtualColor(int P1, int P2, int P3, bool UseHsv);

private:
    // The lasso mode's variant; false when there is no selection to work on.
    bool applyToSelection(int P1, int P2, int P3, bool UseHsv);

    MainContext& m_main;
    const ColourPanel& m_panel;
};
