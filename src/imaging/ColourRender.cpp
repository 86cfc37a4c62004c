/*
 * Keeps an untouched 24-bit copy of a picture beside a working buffer and rebuilds the working
 * buffer from it whenever the colour settings change. CaptureColourBuffers must run first; until
 * it does, SameLayout fails and RenderColourAdjustments does nothing. Each render starts from
 * Base, folds shift, lightness and contrast into three lookup tables where the depth allows, then
 * applies saturation and sharpening, and WriteDibTo hands the result back to a QImage.
 */
#include "imaging/ColourRender.h"

#include <QPainter>
#include <cstring>

void CaptureColourBuffers(const QImage& Source, TFastDIB& Work, TFastDIB& Base) {
    if (Source.isNull()) {
        // With both released, a later render sees empty buffers and returns false instead of
        // drawing a stale picture.
        Work.Release();
        Base.Release();
        return;
    }
    if (Source.format() == QImage::Format_BGR888)
        Work.LoadFromBitmapHandle(Source);
    else
        Work.LoadFromBitmapHandle(Source.convertToFormat(QImage::Format_BGR888));
    // A new buffer each time: the previous capture is dropped, never reused.
    TFastDIB base;
    // If Work could not be loaded or Base not allocated, both are released together so they never
    // hold pictures from different captures.
    if (Work.IsEmpty() || !base.Allocate(Work.Width(), Work.Height(), 24)) {
        Work.Release();
        Base.Release();
        return;
    }
    std::memcpy(base.Pixels(), Work.Pixels(), std::size_t(base.DataSize()));
    // Base is moved in only after the copy, so it never holds a half-filled buffer.
    Base = std::move(base);
}

bool SameLayout(const TFastDIB& Work, const TFastDIB& Base) {
    return !Work.IsEmpty() && !Base.IsEmpty() && Work.Width() == Base.Width() &&
           Work.Height() == Base.Height() && Work.BitsPerPixel() == Base.BitsPerPixel() &&
           Work.RowStride() == Base.RowStride() && Work.DataSize() == Base.DataSize();
}

bool MakeToneLuts(const TColourSettings& s, TLut& RedLut, TLut& GreenLut, TLut& BlueLut) {
    // Only these three settings feed the tables; saturation and sharpening are left to the caller,
    // after the tables.
    const bool shift = s.Red != 0 || s.Green != 0 || s.Blue != 0;
    if (!shift && s.Lightness == 0 && s.Contrast == 0)
        return false;
    TLut channel[3];
    const int shifts[3] = {s.Red, s.Green, s.Blue};
    TLut lightness, contrast;
    if (s.Lightness != 0)
        MakeLightnessLut(s.Lightness, lightness);
    if (s.Contrast != 0)
        MakeContrastLut(s.Contrast, contrast);
    for (int c = 0; c < 3; ++c) {
        TLut& lut = channel[c];
        if (shift) {
            MakeShiftLut(shifts[c], lut);
        } else {
            // Without a shift each table starts as the identity, so lightness and contrast still
            // apply to the untouched bytes.
            for (int i = 0; i < 256; ++i)
                lut[std::size_t(i)] = std::uint8_t(i);
        }
        if (s.Lightness != 0)
            for (auto& v : lut)
                v = lightness[v];
        if (s.Contrast != 0)
            for (auto& v : lut)
                v = contrast[v];
    }
    // Outputs are written only on success; a false return leaves them as they were.
    RedLut = channel[0];
    GreenLut = channel[1];
    BlueLut = channel[2];
    return true;
}

void ApplyColourStepsSeparately(TFastDIB& Work, const TColourSettings& s) {
    if (s.Red != 0 || s.Green != 0 || s.Blue != 0)
        ShiftColors(Work, s.Red, s.Green, s.Blue);
    if (s.Lightness != 0)
        AdjustLightness(Work, s.Lightness, s.Lightness, s.Lightness);
    if (s.Contrast != 0)
        AdjustContrast(Work, s.Contrast, s.Contrast, s.Contrast);
    if (s.Saturation != 255)
        AdjustSaturation(Work, s.Saturation);
    if (s.Sharpen != 0)
        DiagonalSharpen(Work, s.Sharpen);
}

bool RenderColourAdjustments(const TFastDIB& Base, TFastDIB& Work, const TColourSettings& s) {
    if (!SameLayout(Work, Base))
        return false;
    // Starting each render from Base makes slider changes replace earlier adjustments instead of
    // stacking on them.
    std::memcpy(Work.Pixels(), Base.Pixels(), std::size_t(Base.DataSize()));
    // Composing the tables is exact only where a channel byte is mapped on its
    // own (24 and 32 bits); other depths narrow between steps, so they take
    // the steps one by one.
    if (Work.BitsPerPixel() != 24 && Work.BitsPerPixel() != 32) {
        ApplyColourStepsSeparately(Work, s);
        return true;
    }
    TLut red, green, blue;
    if (MakeToneLuts(s, red, green, blue))
        ApplyLuts(Work, red, green, blue);
    // Saturation and sharpening stay outside the tables and run after them, in the same order as
    // ApplyColourStepsSeparately.
    if (s.Saturation != 255)
        AdjustSaturation(Work, s.Saturation);
    if (s.Sharpen != 0)
        DiagonalSharpen(Work, s.Sharpen);
    return true;
}

void WriteDibTo(const TFastDIB& Dib, QImage& Target) {
    if (Dib.IsEmpty() || Target.isNull())
        return;
    if (Dib.BitsPerPixel() == 24 && Dib.IsTopDown() && Target.format() == QImage::Format_BGR888 &&
        Target.width() == Dib.Width() && Target.height() == Dib.Rows()) {
        // Only the pixel bytes of each row are copied, so any row padding in Target is left as it
        // is.
        const std::size_t bytes = std::size_t(Dib.Width()) * 3;
        for (int y = 0; y < Dib.Rows(); ++y)
            std::memcpy(Target.scanLine(y), Dib.RowStarts()[y], bytes);
        return;
    }
    QPainter painter(&Target);
    Dib.DrawTo(painter, 0, 0);
}
