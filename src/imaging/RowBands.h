#pragma once

#include <cstdint>
#include <functional>

// The one way the picture code uses both cores: calls work(first, last) over
// bands of [0, rows) on the processor's cores when the picture (bytes in all)
// is large enough to gain from it; otherwise once on the calling thread.
// Returns when every band is done. Work must reach pixels through pointers
// taken before the call: a non-const QImage::scanLine() in a worker would
// detach a shared picture from several threads at once.
void RunRowBands(int rows, std::int64_t bytes, const std::function<void(int, int)>& work);

// For tests of thread safety: with threads > 0, every later call splits the
// rows into that many bands, one thread each, and releases all of them at the
// same instant, however small the picture; 0 returns to the normal choice.
void ForceRowBandsForTesting(int threads);
