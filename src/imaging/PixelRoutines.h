#pragma once

// Tone and colour routines behind the colour panel: channel shift, lightness,
// contrast, saturation and sharpening. Each works in place on one TFastDIB and
// touches nothing else; tables live only for the call that builds them. All
// arithmetic is integer and every result is clamped to 0..255.
//
// Rows are walked in memory order (row 0 first, whatever the orientation),
// pixels left to right; padding bytes and the fourth byte of 32-bit pixels are
// never changed. Depths a routine does not handle leave the picture untouched.
// 1-, 4- and 8-bit pictures are recoloured through their ColorTable (the
// first 2^BitsPerPixel entries), except DiagonalFilter, which filters 8-bit
// indices as numbers and leaves 1- and 4-bit pictures alone.
//
// 16-bit pictures. Each of ChannelMasks' red, green and blue masks must be one
// run of 1 to 8 adjacent bits inside the low 16 bits, and the three must not
// overlap; with any other masks the routines leave the picture untouched.
// Bits outside the three fields keep their value.
// - Tables (ApplyLuts, ApplySaturation): a field of n bits is widened to 8 bits
//   by repeating its bits from the top (5 bits abcde -> abcdeabc), mapped, and
//   narrowed back by keeping the top n bits. An identity table therefore
//   leaves every pixel unchanged. The saturation sum b + g + r is taken over
//   the widened values.
// - DiagonalFilter works on each field's own n-bit value (not widened) and
//   clamps the result to 0 .. 2^n - 1.
//
// Large pictures are processed by both cores and by the processor's vector
// units where present; the result is the same byte for byte as the plain
// sequential loop. DiagonalFilter runs in place in order and so stays on one
// thread.

#include "imaging/FastDib.h"

#include <array>
#include <cstdint>

// Channel table: entry i is the new value of a channel whose value is i.
using TLut = std::array<std::uint8_t, 256>;
// Saturation tables: Grays is indexed by b + g + r (0..765), Alpha by a channel.
using TGrays = std::array<std::int32_t, 768>;
using TAlpha = std::array<std::uint16_t, 256>;

// Straight line from (X1, Y1) to (X2, Y2) into Lut[X1..X2] in 16.16 fixed
// point, each entry capped at 255. Writes nothing when X2 <= X1; the caller
// fills the other entries.
void MakeRampLut(TLut& Lut, std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2);

// Lut[i] = i + Amount, saturated to 0..255; Amount is clamped to -255..255.
void MakeShiftLut(int Amount, TLut& Lut);

// Amount -255..-1 squeezes 0..255 into -Amount .. 255 + Amount (the line falls
// below -127); 0 is the identity; 1..255 stretches, 128 and above is a
// threshold at 256 - Amount. Amounts beyond -255..255 count as -255 or 255.
void MakeContrastLut(int Amount, TLut& Lut);

// Amount -255..-1 pulls the light end down (black stays black); 0..255 lifts
// the dark end (white stays white). Amounts beyond -255..255 count as -255 or 255.
void MakeLightnessLut(int Amount, TLut& Lut);

// Maps every pixel's blue, green and red through the tables, by depth.
void ApplyLuts(TFastDIB& Dib, const TLut& RedLut, const TLut& GreenLut, const TLut& BlueLut);
void ApplyLuts8(TFastDIB& Dib, const TLut& RedLut, const TLut& GreenLut, const TLut& BlueLut);
void ApplyLuts16(TFastDIB& Dib, const TLut& RedLut, const TLut& GreenLut, const TLut& BlueLut);
void ApplyLuts24(TFastDIB& Dib, const TLut& RedLut, const TLut& GreenLut, const TLut& BlueLut);
void ApplyLuts32(TFastDIB& Dib, const TLut& RedLut, const TLut& GreenLut, const TLut& BlueLut);

// The colour panel's entry points; amounts per channel as the table makers take them.
void ShiftColors(TFastDIB& Dib, int Red, int Green, int Blue);
void AdjustContrast(TFastDIB& Dib, int Red, int Green, int Blue);
void AdjustLightness(TFastDIB& Dib, int Red, int Green, int Blue);

// Amount 0 (grey) .. 255 (unchanged but +1) .. 510 (about twice as vivid);
// clamped to 0..510. Alpha[k] = ((k + 1) x Amount) shr 8 and
// Grays[s] = s div 3 + 1 - Alpha[s div 3].
void MakeSaturationTables(int Amount, TGrays& Grays, TAlpha& Alpha);
// Each channel c of a pixel becomes Grays[b + g + r] + Alpha[c], clamped.
void ApplySaturation(TFastDIB& Dib, const TGrays& Grays, const TAlpha& Alpha);
void AdjustSaturation(TFastDIB& Dib, int Amount);

// Five-point filter in place: each channel becomes
//   (WeightPrevLeft x Prev[L] + WeightCentre x centre + WeightPrevRight x Prev[R]
//    + WeightNextLeft x Next[L] + WeightNextRight x Next[R]) / (sum of weights)
// truncated toward zero and clamped, where Prev and Next are the rows Distance
// before and after in memory order and L, R the columns Distance left and
// right, all clamped to the picture. A weight sum of 0 divides by 1. Every
// read sees the writes made before it in the pass (rows in memory order,
// pixels left to right, blue, green, red), so the first row reads its own new
// pixels on the left and the last row its own row as Next.
void DiagonalFilter(TFastDIB& Dib, int Distance, int WeightPrevLeft, int WeightPrevRight, int WeightNextLeft,
                    int WeightNextRight, int WeightCentre);
void DiagonalFilter8(TFastDIB& Dib, int Distance, int WeightPrevLeft, int WeightPrevRight, int WeightNextLeft,
                     int WeightNextRight, int WeightCentre);
void DiagonalFilter16(TFastDIB& Dib, int Distance, int WeightPrevLeft, int WeightPrevRight,
                      int WeightNextLeft, int WeightNextRight, int WeightCentre);
void DiagonalFilter24(TFastDIB& Dib, int Distance, int WeightPrevLeft, int WeightPrevRight,
                      int WeightNextLeft, int WeightNextRight, int WeightCentre);
void DiagonalFilter32(TFastDIB& Dib, int Distance, int WeightPrevLeft, int WeightPrevRight,
                      int WeightNextLeft, int WeightNextRight, int WeightCentre);

// DiagonalFilter with weights 1, 1, 1, 1 and centre -10: each channel becomes
// (10 x centre - the four diagonal neighbours) / 6. Distance 0 changes nothing.
void DiagonalSharpen(TFastDIB& Dib, int Distance);
