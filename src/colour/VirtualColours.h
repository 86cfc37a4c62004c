#pragma once

class MainContext;

// The "Virtual Color" menu: five fixed recolourings of the active document's
// hairstyle, each computed afresh from its snapshot, so they replace each
// other instead of piling up.
class VirtualColours {
public:
    explicit VirtualColours(MainContext& main);

    void applyYellow();        // Yellow
    void applyBrown();         // Brown
    void applyRed();           // Red
    void applyBlack();         // Black
    void backToNormalColour(); // Back to Normal

    // The hairstyle := the snapshot shifted in RGB (UseHsv false) or varied in
    // HSV (UseHsv true) by P1, P2, P3; the snapshot itself stays as it was.
    void ApplyVirtualColor(int P1, int P2, int P3, bool UseHsv);

private:
    MainContext& m_main;
};
