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
    // The face's width, read on the rows from the temples to the cheekbones
    // about the opening's middle (the further side counts, locks over one
    // cheek or a fringe swept over one temple notwithstanding).
    int openingLeft = 0;  // its first column
    int openingRight = 0; // its last column
    int openingY = 0;     // the row the width is read on

    int openingWidth() const { return found ? openingRight - openingLeft + 1 : 0; }
};

// Reads the geometry from the picture alone: every pixel of the key colour is
// background, everything else hair.
HairstyleGeometry AnalyseHairstyle(const QImage& picture, QRgb key);
