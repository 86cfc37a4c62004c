#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

// The airbrush of a document: a round dab blended over a picture. Its size,
// intensity and colour are set before each dab; sizes outside 1..20 and
// intensities outside 1..100 are ignored and the previous value stays.
class AirBrush {
public:
    static constexpr int MinSize = 1;
    static constexpr int MaxSize = 20;
    static constexpr int MinIntensity = 1;
    static constexpr int MaxIntensity = 100;

    int size() const { return m_size; }
    void setSize(int size);
    int intensity() const { return m_intensity; }
    void setIntensity(int intensity);
    QRgb color() const { return m_color; }
    void setColor(QRgb color) { m_color = color | 0xFF000000u; }

    // One dab centred at centre: the size x size square with its top-left at
    // centre - size div 2. Inside the inscribed circle each pixel becomes
    // old x (1 - k) + colour x k, k = intensity / 100, rounded half to even;
    // white is the transparent colour, so a pixel whose result is exactly white
    // keeps its value, and a white dab changes nothing. Returns the square
    // clipped to the picture.
    QRect Dab(QImage& picture, QPoint centre) const;

private:
    int m_size = 15;
    int m_intensity = 30;
    QRgb m_color = qRgb(0xF0, 0xCA, 0xA6);
};
