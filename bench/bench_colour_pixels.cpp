// Pixel routines against the floor (memcpy of the same bytes) and a peer
// (OpenCV's cv::LUT), on 24-bit pictures of 12 and 24 megapixels.
#include "imaging/FastDib.h"
#include "imaging/PixelKernels.h"
#include "imaging/PixelRoutines.h"

#include "BenchPhotos.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

#ifdef VELMORA_BENCH_OPENCV
#include <opencv2/core.hpp>
#endif

namespace {

// Uses the bottom-up picture of BenchPhotos (positive height); it is built once per size and
// shared by every benchmark here, so the first run of each size also pays for the build.
const TFastDIB& Photo(int megapixels) {
    return BenchPhotos::Photo(megapixels, false);
}

// Throughput is counted as the picture's bytes per iteration, so each routine compares directly
// with the memcpy floor; the MB counter shows the size of one picture.
void SetBytes(benchmark::State& state, const TFastDIB& dib) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) * dib.DataSize());
    state.counters["MB"] = dib.DataSize() / 1e6;
}

// The floor: copying the same bytes once. dst starts as a copy of src so both buffers have the
// same size, and ClobberMemory keeps the copy from being optimised away.
void BM_Memcpy(benchmark::State& state) {
    const TFastDIB& src = Photo(int(state.range(0)));
    TFastDIB dst = src;
    for (auto _ : state) {
        std::memcpy(dst.Pixels(), src.Pixels(), std::size_t(src.DataSize()));
        benchmark::ClobberMemory();
    }
    SetBytes(state, src);
}

#ifdef VELMORA_BENCH_OPENCV
void BM_CvLut(benchmark::State& state) {
    const TFastDIB& src = Photo(int(state.range(0)));
    const int threads = int(state.range(1));
    TFastDIB dib = src;
    // The Mat wraps the picture's own pixels without copying, and passing RowStride makes it step
    // over any row padding.
    cv::Mat picture(dib.Rows(), dib.Width(), CV_8UC3, dib.Pixels(), std::size_t(dib.RowStride()));
    cv::Mat lut(1, 256, CV_8UC3);
    TLut r, g, b;
    MakeContrastLut(40, r);
    MakeContrastLut(40, g);
    MakeContrastLut(40, b);
    // Channel 0 takes table b, 1 takes g and 2 takes r; all three are the same contrast table
    // here.
    for (int i = 0; i < 256; ++i)
        lut.at<cv::Vec3b>(0, i) = cv::Vec3b(b[std::size_t(i)], g[std::size_t(i)], r[std::size_t(i)]);
    // The old thread count is put back after the loop, so later benchmarks run with OpenCV's usual
    // setting.
    const int before = cv::getNumThreads();
    cv::setNumThreads(threads);
    for (auto _ : state) {
        // Works in place, so each pass reads the previous pass's output; a table lookup costs the
        // same whatever the values are.
        cv::LUT(picture, lut, picture);
        benchmark::ClobberMemory();
    }
    cv::setNumThreads(before);
    SetBytes(state, src);
}
#endif

// The plain table loop on one thread: what the routines would cost without
// vector units and bands.
void BM_PlainTableLoopOneThread(benchmark::State& state) {
    TFastDIB dib = Photo(int(state.range(0)));
    TLut lut;
    MakeContrastLut(40, lut);
    for (auto _ : state) {
        // Plain code on the calling thread over rows 0 to Rows, 3 bytes a pixel, with the same
        // table for all three channels.
        PixelKernels::LutRows(PixelKernels::Isa::Plain, dib.RowStarts(), 0, dib.Rows(), dib.Width(), 3, lut,
                              lut, lut);
        benchmark::ClobberMemory();
    }
    SetBytes(state, dib);
}

void BM_ApplyLuts(benchmark::State& state) {
    TFastDIB dib = Photo(int(state.range(0)));
    TLut lut;
    MakeContrastLut(40, lut);
    for (auto _ : state) {
        ApplyLuts(dib, lut, lut, lut);
        benchmark::ClobberMemory();
    }
    SetBytes(state, dib);
}

void BM_ShiftColors(benchmark::State& state) {
    TFastDIB dib = Photo(int(state.range(0)));
    // Works in place on the same copy, so each pass starts from the last pass's result.
    for (auto _ : state)
        ShiftColors(dib, 10, -20, 30);
    SetBytes(state, dib);
}

void BM_AdjustLightness(benchmark::State& state) {
    TFastDIB dib = Photo(int(state.range(0)));
    for (auto _ : state)
        AdjustLightness(dib, 30, 30, 30);
    SetBytes(state, dib);
}

void BM_AdjustContrast(benchmark::State& state) {
    TFastDIB dib = Photo(int(state.range(0)));
    for (auto _ : state)
        AdjustContrast(dib, -40, -40, -40);
    SetBytes(state, dib);
}

void BM_AdjustSaturation(benchmark::State& state) {
    TFastDIB dib = Photo(int(state.range(0)));
    for (auto _ : state)
        AdjustSaturation(dib, 400);
    SetBytes(state, dib);
}

void BM_DiagonalSharpen(benchmark::State& state) {
    TFastDIB dib = Photo(int(state.range(0)));
    for (auto _ : state)
        DiagonalSharpen(dib, 2);
    SetBytes(state, dib);
}

// One slider event of the colour panel with every slider off neutral: the
// raw copy from the base picture, then the five entry points in panel order.
void BM_FiveEntryPoints(benchmark::State& state) {
    const TFastDIB& base = Photo(int(state.range(0)));
    TFastDIB work = base;
    for (auto _ : state) {
        // The copy that restores the base picture is kept out of the timing, so every iteration
        // starts from the same pixels and only the five steps are measured.
        state.PauseTiming();
        std::memcpy(work.Pixels(), base.Pixels(), std::size_t(base.DataSize()));
        state.ResumeTiming();
        ShiftColors(work, 20, -10, 5);
        AdjustLightness(work, 15, 15, 15);
        AdjustContrast(work, 25, 25, 25);
        AdjustSaturation(work, 320);
        DiagonalSharpen(work, 1);
        benchmark::ClobberMemory();
    }
    SetBytes(state, base);
}

void Sizes(benchmark::internal::Benchmark* b) {
    // Each benchmark runs at 12 and 24 megapixels, timed in milliseconds of wall time rather than
    // the CPU time of the calling thread.
    b->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_Memcpy)->Apply(Sizes);
#ifdef VELMORA_BENCH_OPENCV
// Four runs: each size with one thread and with two.
BENCHMARK(BM_CvLut)->ArgsProduct({{12, 24}, {1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
BENCHMARK(BM_PlainTableLoopOneThread)->Apply(Sizes);
BENCHMARK(BM_ApplyLuts)->Apply(Sizes);
BENCHMARK(BM_ShiftColors)->Apply(Sizes);
BENCHMARK(BM_AdjustLightness)->Apply(Sizes);
BENCHMARK(BM_AdjustContrast)->Apply(Sizes);
BENCHMARK(BM_AdjustSaturation)->Apply(Sizes);
BENCHMARK(BM_DiagonalSharpen)->Apply(Sizes);
BENCHMARK(BM_FiveEntryPoints)->Apply(Sizes);

BENCHMARK_MAIN();
