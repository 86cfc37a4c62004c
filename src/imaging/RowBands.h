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
