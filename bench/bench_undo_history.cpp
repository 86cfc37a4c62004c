// The undo history on 24-megapixel photos: saving a step after a brush stroke,
// the memory that step holds, and restoring one step (the picture Undo puts back).
#include "imaging/PictureHistory.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdint>

namespace {

QImage Photo24() {
    QImage photo(6000, 4000, QImage::Format_RGB888);
    std::uint32_t noise = 12345;
    for (int y = 0; y < photo.height(); ++y) {
        uchar* p = photo.scanLine(y);
        for (int x = 0; x < photo.width() * 3; ++x) {
            noise = noise * 1664525u + 1013904223u;
            p[x] = uchar(noise >> 24);
        }
    }
    return photo;
}

// A stroke of Make-Up dabs across 600 pixels.
void Stroke(QImage& photo, int seed) {
    for (int y = 1800; y < 1840; ++y) {
        uchar* p = photo.scanLine(y);
        for (int x = 2700 * 3; x < 3300 * 3; ++x)
            p[x] = uchar(p[x] + seed);
    }
}

void BM_SaveStepAfterStroke(benchmark::State& state) {
    PictureHistoryBudget budget(qint64(8) * 1024 * 1024 * 1024);
    PictureHistory history(budget);
    QImage photo = Photo24();
    history.save(photo, {});
    int seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        Stroke(photo, seed++);
        state.ResumeTiming();
        history.save(photo, {});
    }
    state.counters["MB per step"] = double(history.bytesOfStep(history.count() - 1)) / (1024.0 * 1024.0);
    state.counters["MB whole photo"] = double(history.bytesOfStep(0)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SaveStepAfterStroke)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_UndoOneStep(benchmark::State& state) {
    PictureHistoryBudget budget(qint64(8) * 1024 * 1024 * 1024);
    PictureHistory history(budget);
    QImage photo = Photo24();
    for (int i = 0; i < 10; ++i) {
        history.save(photo, {});
        Stroke(photo, i + 1);
    }
    int index = history.count() - 1;
    for (auto _ : state) {
        // Undo: check the picture against the current step, step back, rebuild it.
        benchmark::DoNotOptimize(history.matchesCurrent(photo, {}));
        index = index > 0 ? index - 1 : history.count() - 1;
        history.moveTo(index);
        photo = history.photoAt(index);
        benchmark::DoNotOptimize(photo.constBits());
    }
}
BENCHMARK(BM_UndoOneStep)->Unit(benchmark::kMillisecond);

// Fifty strokes under the default 512 MB: what the budget keeps.
void BM_BudgetHolds(benchmark::State& state) {
    for (auto _ : state) {
        PictureHistoryBudget budget;
        PictureHistory a(budget), b(budget);
        QImage pa = Photo24(), pb = Photo24();
        for (int i = 0; i < 50; ++i) {
            Stroke(pa, i + 1);
            a.save(pa, {});
            pb = pb.copy(0, 0, pb.width() - 8, pb.height() - 8); // a crop: a whole new photo
            b.save(pb, {});
        }
        state.counters["MB used"] = double(budget.used()) / (1024.0 * 1024.0);
        state.counters["steps kept"] = a.count() + b.count();
    }
}
BENCHMARK(BM_BudgetHolds)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
