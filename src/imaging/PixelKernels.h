#pragma once

// Row kernels behind the pixel routines, each in a plain form and, where it
// pays, a vector form chosen at run time. Every form gives the same bytes as
// the plain one; tests hold them against each other. Not for use outside the
// pixel routines and their tests.

#include "imaging/PixelRoutines.h"

#include <cstdint>
#include <functional>

namespace PixelKernels {

// Instruction sets in rising order; a kernel uses the best form it has that
// does not exceed the one asked for.
enum class Isa { Plain, Avx2, Avx512Vbmi };

bool IsaAvailable(Isa isa);
Isa BestIsa();
const char* IsaName(Isa isa);

// Rows [first, last) of 3- or 4-byte pixels (blue, green, red, [kept]).
void LutRows(Isa isa, std::uint8_t* const* rows, int first, int last, int width, int pixelBytes,
             const TLut& blue, const TLut& green, const TLut& red);

// canonicalAmount: the Amount MakeSaturationTables made the tables for, or -1.
void SaturationRows(Isa isa, std::uint8_t* const* rows, int first, int last, int width, int pixelBytes,
                    const TGrays& grays, const TAlpha& alpha, int canonicalAmount);

// The Amount for which MakeSaturationTables gives exactly these tables, or -1.
int CanonicalSaturationAmount(const TGrays& grays, const TAlpha& alpha);

// Sharpens one row of 1-, 3- or 4-byte pixels in place (channels: all bytes
// but the fourth of a 4-byte pixel). prev and next may be the row itself; then
// the row is done in the strict left-to-right order and the vector form is not
// used.
void SharpenRow(Isa isa, std::uint8_t* cur, const std::uint8_t* prev, const std::uint8_t* next, int width,
                int pixelBytes, int distance);

} // namespace PixelKernels
