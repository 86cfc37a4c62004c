#include "imaging/PixelKernels.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#define VELMORA_X86 1
#include <immintrin.h>
#endif

namespace PixelKernels {

namespace {

inline std::uint8_t ClampByte(std::int64_t v) {
    return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// ---------------------------------------------------------------- plain forms

void LutRowsPlain(std::uint8_t* const* rows, int first, int last, int width, int pixelBytes, const TLut& blue,
                  const TLut& green, const TLut& red) {
    for (int y = first; y < last; ++y) {
        std::uint8_t* p = rows[y];
        std::uint8_t* const end = p + std::size_t(width) * std::size_t(pixelBytes);
        for (; p != end; p += pixelBytes) {
            p[0] = blue[p[0]];
            p[1] = green[p[1]];
            p[2] = red[p[2]];
        }
    }
}

void SaturationRowsPlain(std::uint8_t* const* rows, int first, int last, int width, int pixelBytes,
                         const TGrays& grays, const TAlpha& alpha) {
    for (int y = first; y < last; ++y) {
        std::uint8_t* p = rows[y];
        std::uint8_t* const end = p + std::size_t(width) * std::size_t(pixelBytes);
        for (; p != end; p += pixelBytes) {
            const std::int64_t g = grays[std::size_t(p[0] + p[1] + p[2])];
            p[0] = ClampByte(g + alpha[p[0]]);
            p[1] = ClampByte(g + alpha[p[1]]);
            p[2] = ClampByte(g + alpha[p[2]]);
        }
    }
}

// (10 x centre - four neighbours) / 6, truncated toward zero, clamped.
inline std::uint8_t SharpenValue(int centre, int pl, int pr, int nl, int nr) {
    const int v = (pl + pr + nl + nr - 10 * centre) / -6;
    return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Pixels [xBegin, xEnd) of a row, reading memory at the moment of each read so
// that a row that is its own Prev or Next sees its new pixels on the left.
void SharpenPixelsPlain(std::uint8_t* cur, const std::uint8_t* prev, const std::uint8_t* next, int width,
                        int pixelBytes, int distance, int xBegin, int xEnd) {
    const int channels = pixelBytes == 1 ? 1 : 3;
    for (int x = xBegin; x < xEnd; ++x) {
        const std::int64_t l = std::clamp<std::int64_t>(std::int64_t(x) - distance, 0, width - 1);
        const std::int64_t r = std::clamp<std::int64_t>(std::int64_t(x) + distance, 0, width - 1);
        const std::size_t lo = std::size_t(l) * std::size_t(pixelBytes);
        const std::size_t ro = std::size_t(r) * std::size_t(pixelBytes);
        const std::size_t co = std::size_t(x) * std::size_t(pixelBytes);
        for (int c = 0; c < channels; ++c)
            cur[co + c] = SharpenValue(cur[co + c], prev[lo + c], prev[ro + c], next[lo + c], next[ro + c]);
    }
}

// ---------------------------------------------------------------- vector forms

#ifdef VELMORA_X86

#define VELMORA_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi")))
#define VELMORA_AVX2 __attribute__((target("avx2")))

struct LutRegs {
    __m512i t0, t1, t2, t3;
};

VELMORA_AVX512 inline LutRegs LoadLut(const TLut& lut) {
    return {_mm512_loadu_si512(lut.data()), _mm512_loadu_si512(lut.data() + 64),
            _mm512_loadu_si512(lut.data() + 128), _mm512_loadu_si512(lut.data() + 192)};
}

// 256-entry byte lookup: two 128-entry permutes, chosen by the index's top bit.
VELMORA_AVX512 inline __m512i Lookup(const LutRegs& t, __m512i x, __mmask64 upper) {
    const __m512i lo = _mm512_permutex2var_epi8(t.t0, x, t.t1);
    const __m512i hi = _mm512_permutex2var_epi8(t.t2, x, t.t3);
    return _mm512_mask_blend_epi8(upper, lo, hi);
}

// Bytes under mb, mg and mr through the blue, green and red tables; the rest kept.
VELMORA_AVX512 inline __m512i MapChannels(__m512i x, const LutRegs& tb, const LutRegs& tg, const LutRegs& tr,
                                          __mmask64 mb, __mmask64 mg, __mmask64 mr) {
    const __mmask64 upper = _mm512_movepi8_mask(x);
    __m512i out = _mm512_mask_mov_epi8(x, mb, Lookup(tb, x, upper));
    out = _mm512_mask_mov_epi8(out, mg, Lookup(tg, x, upper));
    return _mm512_mask_mov_epi8(out, mr, Lookup(tr, x, upper));
}

// Bit j set when byte j of a vector that starts at row byte 64 x k, with
// k mod 3 = phase (4-byte pixels: any k), holds the given channel.
constexpr __mmask64 ChannelMask(int pixelBytes, int phase, int channel) {
    __mmask64 m = 0;
    for (int j = 0; j < 64; ++j)
        if ((phase + j) % pixelBytes == channel)
            m |= __mmask64(1) << j;
    return m;
}

VELMORA_AVX512 void LutRowsVbmi(std::uint8_t* const* rows, int first, int last, int width, int pixelBytes,
                                const TLut& blue, const TLut& green, const TLut& red) {
    const LutRegs tb = LoadLut(blue), tg = LoadLut(green), tr = LoadLut(red);
    // 64 = 1 mod 3, so 3-byte pixels cycle through three phases; 4-byte pixels keep phase 0.
    __mmask64 mb[3], mg[3], mr[3];
    for (int ph = 0; ph < 3; ++ph) {
        const int p = pixelBytes == 3 ? ph : 0;
        mb[ph] = ChannelMask(pixelBytes, p, 0);
        mg[ph] = ChannelMask(pixelBytes, p, 1);
        mr[ph] = ChannelMask(pixelBytes, p, 2);
    }
    const std::size_t n = std::size_t(width) * std::size_t(pixelBytes);
    for (int y = first; y < last; ++y) {
        std::uint8_t* p = rows[y];
        std::size_t i = 0;
        int ph = 0;
        for (; i + 64 <= n; i += 64) {
            _mm512_storeu_si512(p + i,
                                MapChannels(_mm512_loadu_si512(p + i), tb, tg, tr, mb[ph], mg[ph], mr[ph]));
            ph = ph == 2 ? 0 : ph + 1;
        }
        if (i < n) {
            // Masked tail: the padding after the row is neither read nor written.
            const __mmask64 tail = (~__mmask64(0)) >> (64 - (n - i));
            const __m512i x = _mm512_maskz_loadu_epi8(tail, p + i);
            _mm512_mask_storeu_epi8(p + i, tail, MapChannels(x, tb, tg, tr, mb[ph], mg[ph], mr[ph]));
        }
    }
}

struct SaturationIndex {
    alignas(64) std::uint8_t gather[3][64];   // plane c byte j <- byte 3j + c of v0|v1 (low 7 bits)
    alignas(64) std::uint8_t gatherHi[3][64]; // ... or of v2, where 3j + c >= 128
    __mmask64 gatherHiMask[3];
    alignas(64) std::uint8_t scatter[3][64]; // output vector v byte i <- plane (g mod 3) byte g div 3
    __mmask64 scatterRedMask[3];
};

const SaturationIndex& SaturationIndices() {
    static const SaturationIndex s = [] {
        SaturationIndex t{};
        for (int c = 0; c < 3; ++c) {
            t.gatherHiMask[c] = 0;
            for (int j = 0; j < 64; ++j) {
                const int src = 3 * j + c;
                t.gather[c][j] = std::uint8_t(src & 127);
                t.gatherHi[c][j] = std::uint8_t(src >= 128 ? src - 128 : 0);
                if (src >= 128)
                    t.gatherHiMask[c] |= __mmask64(1) << j;
            }
        }
        for (int v = 0; v < 3; ++v) {
            t.scatterRedMask[v] = 0;
            for (int i = 0; i < 64; ++i) {
                const int g = 64 * v + i;
                const int plane = g % 3, j = g / 3;
                t.scatter[v][i] = std::uint8_t(plane == 1 ? j + 64 : j);
                if (plane == 2)
                    t.scatterRedMask[v] |= __mmask64(1) << i;
            }
        }
        return t;
    }();
    return s;
}

// (v x amount) shr 8 for v <= 256 and amount <= 510 (17-bit product).
VELMORA_AVX512 inline __m512i MulShr8(__m512i v, __m512i amount) {
    const __m512i lo = _mm512_mullo_epi16(v, amount);
    const __m512i hi = _mm512_mulhi_epu16(v, amount);
    return _mm512_or_si512(_mm512_slli_epi16(hi, 8), _mm512_srli_epi16(lo, 8));
}

// 32 pixels in 16-bit lanes: the canonical tables computed instead of looked up.
VELMORA_AVX512 inline void SaturateWords(__m512i& b, __m512i& g, __m512i& r, __m512i amount) {
    const __m512i one = _mm512_set1_epi16(1);
    const __m512i sum = _mm512_add_epi16(_mm512_add_epi16(b, g), r);
    const __m512i k1 =
        _mm512_add_epi16(_mm512_mulhi_epu16(sum, _mm512_set1_epi16(21846)), one); // s div 3 + 1
    const __m512i grey = _mm512_sub_epi16(k1, MulShr8(k1, amount));
    b = _mm512_add_epi16(grey, MulShr8(_mm512_add_epi16(b, one), amount));
    g = _mm512_add_epi16(grey, MulShr8(_mm512_add_epi16(g, one), amount));
    r = _mm512_add_epi16(grey, MulShr8(_mm512_add_epi16(r, one), amount));
}

VELMORA_AVX512 void SaturationRowsVbmi24(std::uint8_t* const* rows, int first, int last, int width,
                                         const TGrays& grays, const TAlpha& alpha, int amountValue) {
    const SaturationIndex& ix = SaturationIndices();
    __m512i gather[3], gatherHi[3], scatter[3];
    for (int c = 0; c < 3; ++c) {
        gather[c] = _mm512_load_si512(ix.gather[c]);
        gatherHi[c] = _mm512_load_si512(ix.gatherHi[c]);
        scatter[c] = _mm512_load_si512(ix.scatter[c]);
    }
    const __m512i amount = _mm512_set1_epi16(short(amountValue));
    const int blocks = width / 64;
    for (int y = first; y < last; ++y) {
        std::uint8_t* p = rows[y];
        for (int b = 0; b < blocks; ++b, p += 192) {
            const __m512i v0 = _mm512_loadu_si512(p), v1 = _mm512_loadu_si512(p + 64),
                          v2 = _mm512_loadu_si512(p + 128);
            __m512i plane[3];
            for (int c = 0; c < 3; ++c)
                plane[c] = _mm512_mask_permutexvar_epi8(_mm512_permutex2var_epi8(v0, gather[c], v1),
                                                        ix.gatherHiMask[c], gatherHi[c], v2);
            // Unpacking and packing interleave the same way within each 128-bit
            // lane, so the bytes come back in order; packing also clamps to 0..255.
            __m512i lo[3], hi[3];
            for (int c = 0; c < 3; ++c) {
                lo[c] = _mm512_unpacklo_epi8(plane[c], _mm512_setzero_si512());
                hi[c] = _mm512_unpackhi_epi8(plane[c], _mm512_setzero_si512());
            }
            SaturateWords(lo[0], lo[1], lo[2], amount);
            SaturateWords(hi[0], hi[1], hi[2], amount);
            for (int c = 0; c < 3; ++c)
                plane[c] = _mm512_packus_epi16(lo[c], hi[c]);
            for (int v = 0; v < 3; ++v) {
                const __m512i out =
                    _mm512_mask_permutexvar_epi8(_mm512_permutex2var_epi8(plane[0], scatter[v], plane[1]),
                                                 ix.scatterRedMask[v], scatter[v], plane[2]);
                _mm512_storeu_si512(p + 64 * v, out);
            }
        }
        const int done = blocks * 64;
        if (done < width) {
            std::uint8_t* const tail[1] = {rows[y] + std::size_t(done) * 3};
            SaturationRowsPlain(tail, 0, 1, width - done, 3, grays, alpha);
        }
    }
}

VELMORA_AVX2 inline void Widen(const std::uint8_t* s, __m256i& lo, __m256i& hi) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    lo = _mm256_unpacklo_epi8(v, _mm256_setzero_si256());
    hi = _mm256_unpackhi_epi8(v, _mm256_setzero_si256());
}

// max(10 x centre - neighbours, 0) div 6 in 16-bit lanes: a negative sum
// truncates to 0 or below and is clamped to 0 anyway, and
// n div 6 = (n x 10923) shr 16 for 0 <= n <= 2550.
VELMORA_AVX2 inline __m256i SharpenWords(__m256i c, __m256i a, __m256i b, __m256i d, __m256i e) {
    const __m256i s = _mm256_add_epi16(_mm256_add_epi16(a, b), _mm256_add_epi16(d, e));
    const __m256i n = _mm256_max_epi16(_mm256_sub_epi16(_mm256_mullo_epi16(c, _mm256_set1_epi16(10)), s),
                                       _mm256_setzero_si256());
    return _mm256_mulhi_epu16(n, _mm256_set1_epi16(10923));
}

// Row bytes [begin, end) of a row whose Prev and Next are other rows and whose
// neighbours at -off and +off all lie inside the row: every byte is
// independent, so 32 are done at once.
VELMORA_AVX2 void SharpenBytesAvx2(std::uint8_t* cur, const std::uint8_t* prev, const std::uint8_t* next,
                                   std::size_t begin, std::size_t end, std::ptrdiff_t off, int pixelBytes) {
    const __m256i zero = _mm256_setzero_si256();
    // 4-byte pixels: rows start on a pixel and 32 is a multiple of 4, so the
    // fourth bytes sit at the same lanes of every vector.
    const __m256i keep = pixelBytes == 4 ? _mm256_set1_epi32(int(0xFF000000u)) : zero;
    std::size_t i = begin;
    for (; i + 32 <= end; i += 32) {
        __m256i c0, c1, a0, a1, b0, b1, d0, d1, e0, e1;
        Widen(cur + i, c0, c1);
        Widen(prev + i - off, a0, a1);
        Widen(prev + i + off, b0, b1);
        Widen(next + i - off, d0, d1);
        Widen(next + i + off, e0, e1);
        const __m256i result =
            _mm256_packus_epi16(SharpenWords(c0, a0, b0, d0, e0), SharpenWords(c1, a1, b1, d1, e1));
        const __m256i original = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cur + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cur + i), _mm256_blendv_epi8(result, original, keep));
    }
    for (; i < end; ++i) {
        if (pixelBytes == 4 && (i & 3) == 3)
            continue;
        cur[i] = SharpenValue(cur[i], prev[i - off], prev[i + off], next[i - off], next[i + off]);
    }
}

VELMORA_AVX512 inline __m512i Words(const std::uint8_t* p) {
    return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}

// The same on 64-bit vectors: bytes widen to words on load and narrow with
// saturation on the way out, 32 at a time; the fourth bytes of 4-byte pixels
// are masked out of the store.
VELMORA_AVX512 void SharpenBytesAvx512(std::uint8_t* cur, const std::uint8_t* prev, const std::uint8_t* next,
                                       std::size_t begin, std::size_t end, std::ptrdiff_t off,
                                       int pixelBytes) {
    const __m512i ten = _mm512_set1_epi16(10);
    const __m512i sixth = _mm512_set1_epi16(10923);
    const __m512i zero = _mm512_setzero_si512();
    const __mmask32 store = pixelBytes == 4 ? __mmask32(0x77777777u) : ~__mmask32(0);
    std::size_t i = begin;
    for (; i + 32 <= end; i += 32) {
        const __m512i c = Words(cur + i);
        const __m512i s = _mm512_add_epi16(_mm512_add_epi16(Words(prev + i - off), Words(prev + i + off)),
                                           _mm512_add_epi16(Words(next + i - off), Words(next + i + off)));
        const __m512i n = _mm512_max_epi16(_mm512_sub_epi16(_mm512_mullo_epi16(c, ten), s), zero);
        const __m256i q = _mm512_maskz_cvtusepi16_epi8(~__mmask32(0), _mm512_mulhi_epu16(n, sixth));
        _mm256_mask_storeu_epi8(cur + i, store, q);
    }
    SharpenBytesAvx2(cur, prev, next, i, end, off, pixelBytes);
}

#endif // VELMORA_X86

bool Detect(Isa isa) {
    switch (isa) {
    case Isa::Plain:
        return true;
#ifdef VELMORA_X86
    case Isa::Avx2:
        return __builtin_cpu_supports("avx2");
    case Isa::Avx512Vbmi:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
               __builtin_cpu_supports("avx512vbmi");
#endif
    default:
        return false;
    }
}

} // namespace

bool IsaAvailable(Isa isa) {
    static const bool available[3] = {Detect(Isa::Plain), Detect(Isa::Avx2), Detect(Isa::Avx512Vbmi)};
    return available[int(isa)];
}

Isa BestIsa() {
    static const Isa best = IsaAvailable(Isa::Avx512Vbmi) ? Isa::Avx512Vbmi
                            : IsaAvailable(Isa::Avx2)     ? Isa::Avx2
                                                          : Isa::Plain;
    return best;
}

const char* IsaName(Isa isa) {
    switch (isa) {
    case Isa::Plain:
        return "plain";
    case Isa::Avx2:
        return "avx2";
    case Isa::Avx512Vbmi:
        return "avx512vbmi";
    }
    return "?";
}

void LutRows(Isa isa, std::uint8_t* const* rows, int first, int last, int width, int pixelBytes,
             const TLut& blue, const TLut& green, const TLut& red) {
#ifdef VELMORA_X86
    if (isa >= Isa::Avx512Vbmi && IsaAvailable(Isa::Avx512Vbmi)) {
        LutRowsVbmi(rows, first, last, width, pixelBytes, blue, green, red);
        return;
    }
#endif
    (void)isa;
    LutRowsPlain(rows, first, last, width, pixelBytes, blue, green, red);
}

int CanonicalSaturationAmount(const TGrays& grays, const TAlpha& alpha) {
    const int amount = alpha[255]; // ((255 + 1) x Amount) shr 8 = Amount
    if (amount > 510)
        return -1;
    TGrays g;
    TAlpha a;
    MakeSaturationTables(amount, g, a);
    return g == grays && a == alpha ? amount : -1;
}

void SaturationRows(Isa isa, std::uint8_t* const* rows, int first, int last, int width, int pixelBytes,
                    const TGrays& grays, const TAlpha& alpha, int canonicalAmount) {
#ifdef VELMORA_X86
    if (isa >= Isa::Avx512Vbmi && IsaAvailable(Isa::Avx512Vbmi) && pixelBytes == 3 && canonicalAmount >= 0 &&
        canonicalAmount <= 510) {
        SaturationRowsVbmi24(rows, first, last, width, grays, alpha, canonicalAmount);
        return;
    }
#endif
    (void)isa;
    (void)canonicalAmount;
    SaturationRowsPlain(rows, first, last, width, pixelBytes, grays, alpha);
}

void SharpenRow(Isa isa, std::uint8_t* cur, const std::uint8_t* prev, const std::uint8_t* next, int width,
                int pixelBytes, int distance) {
    const std::int64_t reach = distance < 0 ? -std::int64_t(distance) : std::int64_t(distance);
#ifdef VELMORA_X86
    // Columns whose both neighbours lie inside the row; the rest keep the
    // clamped plain form.
    if (isa >= Isa::Avx2 && IsaAvailable(Isa::Avx2) && prev != cur && next != cur && reach > 0 &&
        2 * reach < width) {
        const int inner = int(reach), outer = int(width - reach);
        SharpenPixelsPlain(cur, prev, next, width, pixelBytes, distance, 0, inner);
        const std::size_t begin = std::size_t(inner) * std::size_t(pixelBytes);
        const std::size_t end = std::size_t(outer) * std::size_t(pixelBytes);
        const std::ptrdiff_t off = std::ptrdiff_t(distance) * pixelBytes;
        if (isa >= Isa::Avx512Vbmi && IsaAvailable(Isa::Avx512Vbmi))
            SharpenBytesAvx512(cur, prev, next, begin, end, off, pixelBytes);
        else
            SharpenBytesAvx2(cur, prev, next, begin, end, off, pixelBytes);
        SharpenPixelsPlain(cur, prev, next, width, pixelBytes, distance, outer, width);
        return;
    }
#endif
    (void)isa;
    (void)reach;
    SharpenPixelsPlain(cur, prev, next, width, pixelBytes, distance, 0, width);
}

} // namespace PixelKernels
