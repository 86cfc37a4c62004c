#pragma once

#include <QImage>

// The shape of a hairstyle picture drawn on a plain background colour (white in
// the library): the crown at the top, and under it the opening left for the
// face between the two sides of the hair. Fitting a hairstyle to a face lines
// the opening up with the face's width and the hairline with the forehead.
struct HairstyleGeometry {
    bool found = false; // false: no hair, or no opening closed by hair on both sides
    int crownY = 0;     // topmost row with hair
    int centreX = 0;    // the column the opening is measured from: the hair's middle
    // The hairstyle's hairline: the first row of the opening under the hair at
    // centreX, or higher where a fringe hides it (from the temples).
    int hairlineY = 0;
    int openingLeft = 0;  // first background column of the widest row of the opening
    int openingRight = 0; // last background column of that row
    int openingY = 0;     // that row

    int openingWidth() const { return found ? openingRight - openingLeft + 1 : 0; }
};

// Reads the geometry from the picture alone: every pixel of the key colour is
// background, everything else hair.
HairstyleGeometry AnalyseHairstyle(const QImage& picture, QRgb key);
