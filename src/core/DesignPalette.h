#pragma once

#include "components/platform/ColorText.h"

#include <array>

// The 42 colours of the palette as designed ($00BBGGRR), numbered 1..42 by
// index + 1. The main window's palette starts from them; the preferences
// dialog offers them too, with its own number 36 (see there).
inline constexpr std::array<ColorValue, 42> DesignPaletteColours{
    0x00609FBF, 0x00409FDF, 0x003F80BF, 0x005077AF, 0x003F5F90, 0x003F61BE, 0x0033508D,
    0x00103F8E, 0x00304760, 0x000F305F, 0x0008286B, 0x00000730, 0x004F509F, 0x00302F80,
    0x00000080, 0x00290CB4, 0x0040276F, 0x0052004A, 0x00402F5F, 0x00414260, 0x0030305F,
    0x00403F3F, 0x0041424B, 0x00808080, 0x000000E7, 0x006B8EDE, 0x007369CE, 0x006359C7,
    0x00942FBF, 0x008428DE, 0x00424DB5, 0x005238C6, 0x00BD94EC, 0x00BDABC7, 0x008369B8,
    0x00000080, 0x0095C4F3, 0x00ACD7F9, 0x00AAB9ED, 0x00849EE0, 0x0096D5C0, 0x00F0CAA6,
};
