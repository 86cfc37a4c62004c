#pragma once

// The colour panel's work on its two buffers: taking a picture into them,
// re-rendering the adjusted picture from the untouched copy, and writing the
// result back into a picture of the toolkit.

#include "imaging/FastDib.h"
#include "imaging/PixelRoutines.h"

#include <QImage>

// Slider positions of the colour panel. Neutral: 0 everywhere except
// Saturation 255.
struct TColourSettings {
    int Red = 0;          // -255 .. 255
    int Green = 0;        // -255 .. 255
    int Blue = 0;         // -255 .. 255
    int Contrast = 0;     // -150 .. 150
    int Lightness = 0;    // -150 .. 150
    int Saturation = 255; // 0 .. 510
    int Sharpen = 0;      // 0 .. 4, the sharpening distance

    bool IsNeutral() const {
        return Red == 0 && Green == 0 && Blue == 0 && Contrast == 0 && Lightness == 0 && Saturation == 255 &&
               Sharpen == 0;
    }
    friend bool operator==(const TColourSettings&, const TColourSettings&) = default;
};

// Takes Source into Work and makes Base a 24-bit copy of it. A picture of any
// other depth is made 24-bit first, so the two buffers always share one layout
// and the raw copy between them is sound. A null Source leaves both empty.
void CaptureColourBuffers(const QImage& Source, TFastDIB& Work, TFastDIB& Base);

// True when Work and Base hold pictures of the same size and layout.
bool SameLayout(const TFastDIB& Work, const TFastDIB& Base);

// The shift, lightness and contrast steps as one table per channel: each
// table is contrast(lightness(shift(i))) with only the steps that are off
// neutral. Returns false when all three steps are neutral.
bool MakeToneLuts(const TColourSettings& Settings, TLut& RedLut, TLut& GreenLut, TLut& BlueLut);

// Copies Base into Work and applies, in order, shift, lightness, contrast,
// saturation and sharpening, each only when its sliders are off neutral.
// The three table steps run as one pass through MakeToneLuts' tables: each
// maps a channel byte on its own, so the composed table gives the same bytes
// as the three passes. Returns false, changing nothing, when the two buffers
// do not share one layout (for instance, nothing captured yet).
bool RenderColourAdjustments(const TFastDIB& Base, TFastDIB& Work, const TColourSettings& Settings);

// The same five steps as separate calls of the pixel routines, for checking
// the fused form against.
void ApplyColourStepsSeparately(TFastDIB& Work, const TColourSettings& Settings);

// Draws Dib unscaled into Target with its top-left corner at (0, 0),
// replacing what was there. A 24-bit top-down picture of Target's size (the
// usual case) is copied row by row; anything else goes through a painter.
void WriteDibTo(const TFastDIB& Dib, QImage& Target);
