#pragma once

#include <QImage>
#include <QRgb>

class MainContext;

// Adds Red, Green and Blue to the three channels of every pixel, each result
// clamped to 0..255. 24- and 32-bit pictures change in place; others are made
// 24-bit first.
void ShiftIntensity(QImage& picture, int Red, int Green, int Blue);

// The coarse HSV variation: each channel is scaled to 0..99, turned into hue
// 0..359 and saturation and value 0..99 with integer arithmetic, the offsets
// are added and clamped (never wrapped), and the result is turned back and
// scaled to 0..255. Rounding is half to even. Even with zero offsets a pixel
// comes back as it passes through the coarse scale.
void VaryHsv(QImage& picture, int Hue, int Saturation, int Value);
QRgb VaryHsvPixel(QRgb pixel, int Hue, int Saturation, int Value);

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
