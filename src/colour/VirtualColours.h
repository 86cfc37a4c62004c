#pragma once

class MainContext;

// The "Virtual Color" menu: five fixed recolourings of the active document's
// hairstyle, each computed afresh from its snapshot, so they replace each
// other instead of piling up.
class VirtualColours {
public:
    explicit VirtualColours(MainContext& main);

    void Amarelo1Click();  // Yellow
    void Marrom1Click();   // Brown
    void Vermelho1Click(); // Red
    void Preto1Click();    // Black
    void Normal1Click();   // Back to Normal

    // The hairstyle := the snapshot shifted in RGB (UseHsv false) or varied in
    // HSV (UseHsv true) by P1, P2, P3; the snapshot itself stays as it was.
    void ApplyVirtualColor(int P1, int P2, int P3, bool UseHsv);

private:
    MainContext& m_main;
};
