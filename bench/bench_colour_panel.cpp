// The colour panel's re-render on 12 and 24 megapixel photos: the copy from
// the untouched buffer and all five steps with every slider off neutral,
// with the three table steps fused into one pass and, beside it, as three
// passes; then the write-back into the photo and a turn of the photo.
#include "colour/ColourPanel.h"
#include "imaging/ColourRender.h"
#include "imaging/PhotoRotation.h"

#include "BenchPhotos.h"

#include <benchmark/benchmark.h>
#include <cstring>

namespace {

const TFastDIB& Photo(int megapixels) {
    return BenchPhotos::Photo(megapixels, true);
}

// Every slider off neutral.
constexpr TColourSettings kAll{30, -20, 10, 20, 15, 300, 1};

void SetBytes(benchmark::State& state, const TFastDIB& dib) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) * dib.DataSize());
    state.counters["MP"] = double(dib.Width()) * dib.Rows() / 1e6;
}

void BM_RenderFused(benchmark::State& state) {
    const TFastDIB& base = Photo(int(state.range(0)));
    TFastDIB work = base;
    for (auto _ : state) {
        RenderColourAdjustments(base, work, kAll);
        benchmark::ClobberMemory();
    }
    SetBytes(state, base);
}

void BM_RenderSeparate(benchmark::State& state) {
    const TFastDIB& base = Photo(int(state.range(0)));
    TFastDIB work = base;
    for (auto _ : state) {
        std::memcpy(work.Pixels(), base.Pixels(), std::size_t(base.DataSize()));
        ApplyColourStepsSeparately(work, kAll);
        benchmark::ClobberMemory();
    }
    SetBytes(state, base);
}

// Only the three table steps (no saturation, no sharpening): where the fusion shows most.
void BM_RenderTablesOnly(benchmark::State& state) {
    const TFastDIB& base = Photo(int(state.range(0)));
    TFastDIB work = base;
    const TColourSettings tables{30, -20, 10, 20, 15, 255, 0};
    for (auto _ : state) {
        if (state.range(1))
            RenderColourAdjustments(base, work, tables);
        else {
            std::memcpy(work.Pixels(), base.Pixels(), std::size_t(base.DataSize()));
            ApplyColourStepsSeparately(work, tables);
        }
        benchmark::ClobberMemory();
    }
    SetBytes(state, base);
}

void BM_WriteBack(benchmark::State& state) {
    const TFastDIB& dib = Photo(int(state.range(0)));
    QImage photo(dib.Width(), dib.Rows(), QImage::Format_BGR888);
    for (auto _ : state) {
        WriteDibTo(dib, photo);
        benchmark::ClobberMemory();
    }
    SetBytes(state, dib);
}

void BM_Rotate5Degrees(benchmark::State& state) {
    const TFastDIB& dib = Photo(int(state.range(0)));
    const QImage photo = dib.ToImage();
    for (auto _ : state)
        benchmark::DoNotOptimize(RotateAntialiased(photo, 5));
    SetBytes(state, dib);
}

// Dragging the rotation slider: each step turns the photo at the size of the
// view (here a maximised view, 1000 pixels on its longer side); the shrinking
// happens once when the drag starts.
void BM_RotationPreviewStep(benchmark::State& state) {
    const QImage photo = Photo(int(state.range(0))).ToImage();
    const QImage small = ColourPanel::ScaledForPreview(photo, 1000);
    int degrees = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RotateAntialiased(small, degrees));
        degrees = degrees % 10 + 1;
    }
}

void BM_RotationPreviewStart(benchmark::State& state) {
    const QImage photo = Photo(int(state.range(0))).ToImage();
    for (auto _ : state)
        benchmark::DoNotOptimize(ColourPanel::ScaledForPreview(photo, 1000));
}

} // namespace

BENCHMARK(BM_RotationPreviewStep)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RotationPreviewStart)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderFused)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderSeparate)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderTablesOnly)
    ->ArgsProduct({{12, 24}, {0, 1}})
    ->ArgNames({"MP", "fused"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WriteBack)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Rotate5Degrees)->Arg(12)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
