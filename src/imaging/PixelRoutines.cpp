/*
 * Applies tone, colour and filter changes in place to one TFastDIB, choosing a path by
 * BitsPerPixel. Palette depths rewrite ColorTable entries. 16-bit pictures first pass a mask check
 * in Fields16, then get a 65,536-entry table covering every possible pixel value, which
 * MapPixels16 applies row band by row band. 24- and 32-bit pictures hand row bands to the
 * PixelKernels row kernels at BestIsa. DiagonalFilter instead walks rows in strict memory order on
 * the calling thread, because each row reads rows already rewritten.
 */
#include "imaging/PixelRoutines.h"

#include "imaging/PixelKernels.h"
#include "imaging/RowBands.h"

#include <algorithm>
#include <cstring>
#include <vector>

using PixelKernels::BestIsa;

namespace {

// Saturates any 64-bit value to a byte; for example -3 gives 0 and 300 gives 255.
inline std::uint8_t ClampByte(std::int64_t v) {
    return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// ---------------------------------------------------------------- 16-bit fields

struct Field {
    // Filled by Fields16: mask picks the field out of the 16-bit pixel, shift is the position of
    // its lowest bit, and bits is its width (1 to 8).
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    std::uint32_t Raw(std::uint32_t pixel) const { return (pixel & mask) >> shift; }
    // Largest raw field value; a 5-bit field gives 31. bits is at most 8, so the shift cannot
    // overflow.
    std::uint32_t Max() const { return (1u << bits) - 1; }
    // Repeats the field's bits from the top until 8 bits are filled.
    std::uint8_t Widen(std::uint32_t pixel) const {
        const std::uint32_t v = Raw(pixel);
        std::uint32_t r = 0;
        int filled = 0;
        // For 5 bits abcde, the passes give abcde (5 bits filled), then abcdeabcde (10); shifting
        // right by 2 leaves abcdeabc. An 8-bit field takes one pass and shifts by 0; raw 31 of 5
        // bits widens to 255.
        while (filled < 8) {
            r = (r << bits) | v;
            filled += bits;
        }
        return std::uint8_t(r >> (filled - 8));
    }
    // Keeps the top `bits` bits and moves them back into place. Widen puts the raw bits on top, so
    // Narrow(Widen(p)) is the raw field again and an identity table changes nothing.
    std::uint32_t Narrow(std::uint8_t value) const { return (std::uint32_t(value) >> (8 - bits)) << shift; }
};

// Blue, green and red fields of a 16-bit picture, or false when the masks are
// not three separate runs of 1 to 8 bits within the low 16 bits.
bool Fields16(const TFastDIB& dib, Field (&fields)[3]) {
    const TChannelMasks& m = dib.ChannelMasks();
    const std::uint32_t masks[3] = {m.Blue, m.Green, m.Red};
    std::uint32_t used = 0;
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t mask = masks[i];
        // Rejects an empty mask, a mask reaching above bit 15, and a mask that overlaps an earlier
        // field.
        if (mask == 0 || mask > 0xFFFF || (used & mask))
            return false;
        // mask is nonzero here, so the count of trailing zeros is defined.
        const int shift = __builtin_ctz(mask);
        const std::uint32_t run = mask >> shift;
        // run & (run + 1) is 0 only for runs like 0b11111; mask 0x7C00 gives run 0x1F and passes,
        // while 0x0500 gives run 5, and 5 & 6 = 4, so it fails.
        if ((run & (run + 1)) != 0)
            return false; // not one run of bits
        const int bits = __builtin_popcount(mask);
        // Narrow shifts by 8 - bits, so a field wider than 8 bits cannot be handled.
        if (bits > 8)
            return false;
        fields[i] = Field{mask, shift, bits};
        used |= mask;
    }
    return true;
}

// Little-endian pixel read byte by byte, so the row start needs no 2-byte alignment.
inline std::uint32_t Read16(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8);
}
inline void Write16(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

// Replaces every pixel of a 16-bit picture by its entry in a 65,536-entry table.
void MapPixels16(TFastDIB& dib, const std::vector<std::uint16_t>& table) {
    std::uint8_t* const* rows = dib.RowStarts();
    const int width = dib.Width();
    // Each pixel depends only on its own value, so the row bands can be done independently. Each
    // row touches width * 2 bytes and leaves its padding alone.
    RunRowBands(dib.Rows(), dib.DataSize(), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            std::uint8_t* p = rows[y];
            for (int x = 0; x < width; ++x, p += 2)
                Write16(p, table[Read16(p)]);
        }
    });
}

// ---------------------------------------------------------------- saturation members

void ApplySaturation8(TFastDIB& dib, const TGrays& grays, const TAlpha& alpha) {
    // Only reached for 1, 4 and 8 bits, giving 2, 16 or 256 palette entries.
    const int entries = 1 << dib.BitsPerPixel();
    for (int i = 0; i < entries; ++i) {
        TRgbQuad& q = dib.ColorTable()[std::size_t(i)];
        // The grey is taken from the original three channels before any is written. b + g + r is
        // at most 765, inside the 768 entries.
        const std::int64_t g = grays[std::size_t(q.Blue + q.Green + q.Red)];
        // Grays can be negative (down to -254 at Amount 510), so the sum is clamped and not cast
        // directly.
        q.Blue = ClampByte(g + alpha[q.Blue]);
        q.Green = ClampByte(g + alpha[q.Green]);
        q.Red = ClampByte(g + alpha[q.Red]);
    }
}

void ApplySaturation16(TFastDIB& dib, const TGrays& grays, const TAlpha& alpha) {
    Field f[3];
    if (!Fields16(dib, f))
        return;
    // Bits outside all three fields, copied unchanged into every table entry.
    const std::uint32_t others = ~(f[0].mask | f[1].mask | f[2].mask) & 0xFFFF;
    // The table is built once for every possible pixel value, so its cost does not grow with the
    // picture.
    std::vector<std::uint16_t> table(65536);
    for (std::uint32_t p = 0; p < 65536; ++p) {
        const std::uint8_t b = f[0].Widen(p), g = f[1].Widen(p), r = f[2].Widen(p);
        const std::int64_t grey = grays[std::size_t(b + g + r)];
        table[p] =
            std::uint16_t((p & others) | f[0].Narrow(ClampByte(grey + alpha[b])) |
                          f[1].Narrow(ClampByte(grey + alpha[g])) | f[2].Narrow(ClampByte(grey + alpha[r])));
    }
    MapPixels16(dib, table);
}

void ApplySaturationBytes(TFastDIB& dib, int pixelBytes, const TGrays& grays, const TAlpha& alpha) {
    // -1 unless the tables are exactly what MakeSaturationTables gives for some Amount; the row
    // kernel receives this with the tables.
    const int amount = PixelKernels::CanonicalSaturationAmount(grays, alpha);
    std::uint8_t* const* rows = dib.RowStarts();
    const int width = dib.Width();
    RunRowBands(dib.Rows(), dib.DataSize(), [&](int first, int last) {
        PixelKernels::SaturationRows(BestIsa(), rows, first, last, width, pixelBytes, grays, alpha, amount);
    });
}

// ---------------------------------------------------------------- filter

struct Weights {
    // 64-bit so that weight times byte sums cannot overflow for any int weights.
    std::int64_t prevLeft, prevRight, nextLeft, nextRight, centre;

    bool IsSharpen() const {
        // Matches only DiagonalSharpen's weights; only these go to the vector-capable SharpenRow.
        return prevLeft == 1 && prevRight == 1 && nextLeft == 1 && nextRight == 1 && centre == -10;
    }
    std::int64_t Divisor() const {
        const std::int64_t sum = prevLeft + prevRight + nextLeft + nextRight + centre;
        // A zero sum divides by 1, so 1, 1, 1, 1, -4 gives the raw weighted sum. Sharpen's sum is
        // -6.
        return sum == 0 ? 1 : sum;
    }
};

inline std::int64_t ClampIndex(std::int64_t i, std::int64_t count) {
    // count must be at least 1; with count 5, index -2 gives 0 and 7 gives 4.
    return std::clamp<std::int64_t>(i, 0, count - 1);
}

// Filters a picture in place, row by row in memory order, calling
// rowFilter(cur, prev, next) with rows that may coincide.
template <typename RowFilter> void ForEachFilterRow(TFastDIB& dib, int distance, RowFilter&& rowFilter) {
    std::uint8_t* const* rows = dib.RowStarts();
    const std::int64_t count = dib.Rows();
    // Rows run in order on this thread, because a row reads rows before it that are already
    // rewritten. With distance 0, prev and next are the row itself.
    for (std::int64_t y = 0; y < count; ++y)
        rowFilter(rows[y], rows[ClampIndex(y - distance, count)], rows[ClampIndex(y + distance, count)]);
}

// One row of 1-, 3- or 4-byte pixels with any weights; every read sees the
// memory at that moment.
void FilterRowBytes(std::uint8_t* cur, const std::uint8_t* prev, const std::uint8_t* next, int width,
                    int pixelBytes, int distance, const Weights& w, std::int64_t divisor) {
    // 3- and 4-byte pixels both filter three channels, so the fourth byte is never touched.
    const int channels = pixelBytes == 1 ? 1 : 3;
    for (int x = 0; x < width; ++x) {
        // Neighbour columns are clamped to the row; at x = 1, distance 3 and width 10, left is
        // column 0 and right is column 4.
        const std::size_t lo =
            std::size_t(ClampIndex(std::int64_t(x) - distance, width)) * std::size_t(pixelBytes);
        const std::size_t ro =
            std::size_t(ClampIndex(std::int64_t(x) + distance, width)) * std::size_t(pixelBytes);
        const std::size_t co = std::size_t(x) * std::size_t(pixelBytes);
        for (int c = 0; c < channels; ++c) {
            // prev and next may be cur, so these reads can see pixels written earlier in this same
            // pass.
            const std::int64_t n = w.prevLeft * prev[lo + c] + w.centre * cur[co + c] +
                                   w.prevRight * prev[ro + c] + w.nextLeft * next[lo + c] +
                                   w.nextRight * next[ro + c];
            // Division truncates toward zero. For sharpen with a centre of 100 and all neighbours
            // 100: n = 400 - 1000 = -600, and -600 / -6 = 100, so flat areas stay flat.
            cur[co + c] = ClampByte(n / divisor);
        }
    }
}

void FilterBytes(TFastDIB& dib, int pixelBytes, int distance, const Weights& w) {
    const int width = dib.Width();
    // An empty picture or zero width returns early; this also keeps ClampIndex's count at 1 or
    // more.
    if (dib.IsEmpty() || width == 0)
        return;
    if (w.IsSharpen()) {
        // The instruction set is chosen once for the whole pass.
        const PixelKernels::Isa isa = BestIsa();
        ForEachFilterRow(dib, distance,
                         [&](std::uint8_t* cur, const std::uint8_t* prev, const std::uint8_t* next) {
                             PixelKernels::SharpenRow(isa, cur, prev, next, width, pixelBytes, distance);
                         });
        return;
    }
    // Divisor computed once, outside the per-row loop.
    const std::int64_t divisor = w.Divisor();
    ForEachFilterRow(dib, distance,
                     [&](std::uint8_t* cur, const std::uint8_t* prev, const std::uint8_t* next) {
                         FilterRowBytes(cur, prev, next, width, pixelBytes, distance, w, divisor);
                     });
}

} // namespace

// ---------------------------------------------------------------- tables

void MakeRampLut(TLut& Lut, std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2) {
    // An empty or reversed span leaves the table untouched.
    if (X2 <= X1)
        return;
    // Slope in 16.16 fixed point. For 0,0 to 255,255, step is 16777216 / 255 = 65793; at i = 128,
    // acc >> 16 = 128, and at i = 255 it is 255, so the ramp is the identity.
    const std::int32_t step = ((std::int32_t(Y2) - std::int32_t(Y1) + 1) * 65536) / (std::int32_t(X2) - X1);
    std::int32_t acc = std::int32_t(Y1) * 65536;
    for (int i = X1; i <= X2; ++i) {
        // The cap keeps values from running past 255 at the end of a rising ramp.
        Lut[std::size_t(i)] = std::uint8_t(std::min(acc >> 16, 255));
        acc += step;
    }
}

void MakeShiftLut(int Amount, TLut& Lut) {
    // Amount 40 gives Lut[10] = 50 and Lut[230] = 255.
    const int amount = std::clamp(Amount, -255, 255);
    for (int i = 0; i < 256; ++i)
        Lut[std::size_t(i)] = std::uint8_t(std::clamp(i + amount, 0, 255));
}

void MakeContrastLut(int Amount, TLut& Lut) {
    if (Amount < 0) {
        // Beyond -255 the ends would wrap around as bytes; -255 is the flattest table.
        const int a = std::max(Amount, -255);
        // Amount -100 ramps entry 0 to 100 and entry 255 to 155.
        MakeRampLut(Lut, 0, std::uint8_t(-a), 255, std::uint8_t(255 + a));
        return;
    }
    const int a = std::min(Amount, 255);
    // With a = 50, entries 0..49 become 0, 50..205 ramp from 0 to 255, and 206..255 become 255.
    // For a of 128 or more the ramp writes nothing, and the final fill, done last, overwrites the
    // first one where they overlap, leaving a threshold at 256 - a.
    std::fill(Lut.begin(), Lut.begin() + a, std::uint8_t(0));
    MakeRampLut(Lut, std::uint8_t(a), 0, std::uint8_t(255 - a), 255);
    std::fill(Lut.begin() + (256 - a), Lut.end(), std::uint8_t(255));
}

void MakeLightnessLut(int Amount, TLut& Lut) {
    // Amount -100 ramps 0 to 155; Amount 100 ramps 100 to 255.
    if (Amount < 0)
        MakeRampLut(Lut, 0, 0, 255, std::uint8_t(255 + std::max(Amount, -255)));
    else
        MakeRampLut(Lut, 0, std::uint8_t(std::min(Amount, 255)), 255, 255);
}

void MakeSaturationTables(int Amount, TGrays& Grays, TAlpha& Alpha) {
    const int amount = std::clamp(Amount, 0, 510);
    for (int k = 0; k < 256; ++k)
        Alpha[std::size_t(k)] = std::uint16_t(((k + 1) * amount) >> 8);
    for (int k = 0; k < 256; ++k) {
        // k stands for s div 3; the three entries 3k .. 3k + 2 share it, covering all 768 indices.
        const std::int32_t grey = (k + 1) - Alpha[std::size_t(k)];
        Grays[3 * std::size_t(k)] = Grays[3 * std::size_t(k) + 1] = Grays[3 * std::size_t(k) + 2] = grey;
    }
}

// ---------------------------------------------------------------- tables onto pictures

void ApplyLuts(TFastDIB& Dib, const TLut& RedLut, const TLut& GreenLut, const TLut& BlueLut) {
    // Depths other than these leave the picture untouched.
    switch (Dib.BitsPerPixel()) {
    case 1:
    case 4:
    case 8:
        ApplyLuts8(Dib, RedLut, GreenLut, BlueLut);
        break;
    case 16:
        ApplyLuts16(Dib, RedLut, GreenLut, BlueLut);
        break;
    case 24:
        ApplyLuts24(Dib, RedLut, GreenLut, BlueLut);
        break;
    case 32:
        ApplyLuts32(Dib, RedLut, GreenLut, BlueLut);
        break;
    default:
        break;
    }
}

void ApplyLuts8(TFastDIB& Dib, const TLut& RedLut, const TLut& GreenLut, const TLut& BlueLut) {
    // The depth is checked again so that a direct call on another depth does nothing.
    const int bpp = Dib.BitsPerPixel();
    if (bpp != 1 && bpp != 4 && bpp != 8)
        return;
    // The toolkit view of the memory takes its colours from this table when it
    // is made, so changing the table is all it takes.
    for (int i = 0; i < (1 << bpp); ++i) {
        // Each channel is looked up in its own table and written back to the same entry.
        TRgbQuad& q = Dib.ColorTable()[std::size_t(i)];
        q.Blue = BlueLut[q.Blue];
        q.Green = GreenLut[q.Green];
        q.Red = RedLut[q.Red];
    }
}

void ApplyLuts16(TFastDIB& Dib, const TLut& RedLut, const TLut& GreenLut, const TLut& BlueLut) {
    Field f[3];
    if (Dib.BitsPerPixel() != 16 || Dib.IsEmpty() || !Fields16(Dib, f))
        return;
    // Ordered blue, green, red to match the fields Fields16 returns.
    const TLut* luts[3] = {&BlueLut, &GreenLut, &RedLut};
    const std::uint32_t others = ~(f[0].mask | f[1].mask | f[2].mask) & 0xFFFF;
    std::vector<std::uint16_t> table(65536);
    for (std::uint32_t p = 0; p < 65536; ++p) {
        // Starts from the bits outside the fields so that they survive.
        std::uint32_t v = p & others;
        for (int i = 0; i < 3; ++i)
            v |= f[i].Narrow((*luts[i])[f[i].Widen(p)]);
        table[p] = std::uint16_t(v);
    }
    MapPixels16(Dib, table);
}

static void ApplyLutsBytes(TFastDIB& Dib, int pixelBytes, const TLut& RedLut, const TLut& GreenLut,
                           const TLut& BlueLut) {
    std::uint8_t* const* rows = Dib.RowStarts();
    const int width = Dib.Width();
    RunRowBands(Dib.Rows(), Dib.DataSize(), [&](int first, int last) {
        // LutRows takes the tables blue first, so the order is reversed from this function's
        // parameters.
        PixelKernels::LutRows(BestIsa(), rows, first, last, width, pixelBytes, BlueLut, GreenLut, RedLut);
    });
}

void ApplyLuts24(TFastDIB& Dib, const TLut& RedLut, const TLut& GreenLut, const TLut& BlueLut) {
    // Empty pictures and other depths are skipped.
    if (Dib.BitsPerPixel() == 24 && !Dib.IsEmpty())
        ApplyLutsBytes(Dib, 3, RedLut, GreenLut, BlueLut);
}

void ApplyLuts32(TFastDIB& Dib, const TLut& RedLut, const TLut& GreenLut, const TLut& BlueLut) {
    if (Dib.BitsPerPixel() == 32 && !Dib.IsEmpty())
        ApplyLutsBytes(Dib, 4, RedLut, GreenLut, BlueLut);
}

void ShiftColors(TFastDIB& Dib, int Red, int Green, int Blue) {
    // The tables live on the stack for this call only.
    TLut r, g, b;
    MakeShiftLut(Red, r);
    MakeShiftLut(Green, g);
    MakeShiftLut(Blue, b);
    ApplyLuts(Dib, r, g, b);
}

void AdjustContrast(TFastDIB& Dib, int Red, int Green, int Blue) {
    TLut r, g, b;
    MakeContrastLut(Red, r);
    MakeContrastLut(Green, g);
    MakeContrastLut(Blue, b);
    ApplyLuts(Dib, r, g, b);
}

void AdjustLightness(TFastDIB& Dib, int Red, int Green, int Blue) {
    TLut r, g, b;
    MakeLightnessLut(Red, r);
    MakeLightnessLut(Green, g);
    MakeLightnessLut(Blue, b);
    ApplyLuts(Dib, r, g, b);
}

// ---------------------------------------------------------------- saturation

void ApplySaturation(TFastDIB& Dib, const TGrays& Grays, const TAlpha& Alpha) {
    // The palette path needs no emptiness check, since it edits ColorTable and not pixel memory.
    switch (Dib.BitsPerPixel()) {
    case 1:
    case 4:
    case 8:
        ApplySaturation8(Dib, Grays, Alpha);
        break;
    case 16:
        if (!Dib.IsEmpty())
            ApplySaturation16(Dib, Grays, Alpha);
        break;
    case 24:
        if (!Dib.IsEmpty())
            ApplySaturationBytes(Dib, 3, Grays, Alpha);
        break;
    case 32:
        if (!Dib.IsEmpty())
            ApplySaturationBytes(Dib, 4, Grays, Alpha);
        break;
    default:
        break;
    }
}

void AdjustSaturation(TFastDIB& Dib, int Amount) {
    TGrays grays;
    TAlpha alpha;
    MakeSaturationTables(Amount, grays, alpha);
    ApplySaturation(Dib, grays, alpha);
}

// ---------------------------------------------------------------- filter

void DiagonalFilter(TFastDIB& Dib, int Distance, int WeightPrevLeft, int WeightPrevRight, int WeightNextLeft,
                    int WeightNextRight, int WeightCentre) {
    // 1- and 4-bit pictures fall to default and stay unchanged.
    switch (Dib.BitsPerPixel()) {
    case 8:
        DiagonalFilter8(Dib, Distance, WeightPrevLeft, WeightPrevRight, WeightNextLeft, WeightNextRight,
                        WeightCentre);
        break;
    case 16:
        DiagonalFilter16(Dib, Distance, WeightPrevLeft, WeightPrevRight, WeightNextLeft, WeightNextRight,
                         WeightCentre);
        break;
    case 24:
        DiagonalFilter24(Dib, Distance, WeightPrevLeft, WeightPrevRight, WeightNextLeft, WeightNextRight,
                         WeightCentre);
        break;
    case 32:
        DiagonalFilter32(Dib, Distance, WeightPrevLeft, WeightPrevRight, WeightNextLeft, WeightNextRight,
                         WeightCentre);
        break;
    default:
        break;
    }
}

void DiagonalFilter8(TFastDIB& Dib, int Distance, int WeightPrevLeft, int WeightPrevRight, int WeightNextLeft,
                     int WeightNextRight, int WeightCentre) {
    // The int weights widen to the 64-bit Weights fields.
    if (Dib.BitsPerPixel() == 8)
        FilterBytes(Dib, 1, Distance,
                    {WeightPrevLeft, WeightPrevRight, WeightNextLeft, WeightNextRight, WeightCentre});
}

void DiagonalFilter24(TFastDIB& Dib, int Distance, int WeightPrevLeft, int WeightPrevRight,
                      int WeightNextLeft, int WeightNextRight, int WeightCentre) {
    if (Dib.BitsPerPixel() == 24)
        FilterBytes(Dib, 3, Distance,
                    {WeightPrevLeft, WeightPrevRight, WeightNextLeft, WeightNextRight, WeightCentre});
}

void DiagonalFilter32(TFastDIB& Dib, int Distance, int WeightPrevLeft, int WeightPrevRight,
                      int WeightNextLeft, int WeightNextRight, int WeightCentre) {
    if (Dib.BitsPerPixel() == 32)
        FilterBytes(Dib, 4, Distance,
                    {WeightPrevLeft, WeightPrevRight, WeightNextLeft, WeightNextRight, WeightCentre});
}

void DiagonalFilter16(TFastDIB& Dib, int Distance, int WeightPrevLeft, int WeightPrevRight,
                      int WeightNextLeft, int WeightNextRight, int WeightCentre) {
    Field f[3];
    // Unlike the byte path, 16-bit pictures never take SharpenRow; every weight set runs through
    // this scalar loop.
    if (Dib.BitsPerPixel() != 16 || Dib.IsEmpty() || Dib.Width() == 0 || !Fields16(Dib, f))
        return;
    const Weights w{WeightPrevLeft, WeightPrevRight, WeightNextLeft, WeightNextRight, WeightCentre};
    const std::int64_t divisor = w.Divisor();
    const int width = Dib.Width();
    ForEachFilterRow(
        Dib, Distance, [&](std::uint8_t* cur, const std::uint8_t* prev, const std::uint8_t* next) {
            for (int x = 0; x < width; ++x) {
                // Offsets are in bytes, at 2 per pixel.
                const std::size_t lo = std::size_t(ClampIndex(std::int64_t(x) - Distance, width)) * 2;
                const std::size_t ro = std::size_t(ClampIndex(std::int64_t(x) + Distance, width)) * 2;
                std::uint8_t* centre = cur + std::size_t(x) * 2;
                // Each field reads only the same field of its neighbours.
                for (const Field& field : f) {
                    // Raw field values, not widened, so a 5-bit field is filtered on 0..31.
                    const std::int64_t n = w.prevLeft * field.Raw(Read16(prev + lo)) +
                                           w.centre * field.Raw(Read16(centre)) +
                                           w.prevRight * field.Raw(Read16(prev + ro)) +
                                           w.nextLeft * field.Raw(Read16(next + lo)) +
                                           w.nextRight * field.Raw(Read16(next + ro));
                    // Clamped to the field's own range, 0..31 for 5 bits.
                    const std::int64_t v = std::clamp<std::int64_t>(n / divisor, 0, field.Max());
                    // Clears only this field and writes it at once; the next field re-reads the
                    // centre but uses only its own bits.
                    Write16(centre, (Read16(centre) & ~field.mask) | (std::uint32_t(v) << field.shift));
                }
            }
        });
}

void DiagonalSharpen(TFastDIB& Dib, int Distance) {
    // The weight sum is -6, giving (10 x centre - four diagonals) / 6.
    DiagonalFilter(Dib, Distance, 1, 1, 1, 1, -10);
}
