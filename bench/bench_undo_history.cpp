// The undo history on 24-megapixel photos: saving a step after a brush stroke,
// the memory that step holds, restoring one step in the history alone, and one
// Undo or Redo of a document window from the command to the repainted view.
#include "FakeMainContext.h"
#include "core/PhotoView.h"
#include "document/PhotoDocument.h"
#include "imaging/PictureHistory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

QImage Photo24() {
    QImage photo(6000, 4000, QImage::Format_BGR888);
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
    history.save(photo, {});
    int step = -1; // back through the ten strokes, then forward again
    for (auto _ : state) {
        // What Undo and Redo do: check the picture against the current step,
        // move, and write the tiles that differ into the same picture.
        const int shown = history.current();
        if (!history.matchesCurrent(photo, {}))
            state.SkipWithError("the photo does not hold the current step");
        if (shown == 0)
            step = 1;
        else if (shown == history.count() - 1)
            step = -1;
        history.moveTo(shown + step);
        benchmark::DoNotOptimize(history.restoreCurrentPhoto(photo, shown));
    }
}
BENCHMARK(BM_UndoOneStep)->Unit(benchmark::kMillisecond);

// For comparison, the way the first history did it: the picture compared with
// the current step pixel by pixel, and the step's photo put together whole.
void BM_UndoOneStepWhole(benchmark::State& state) {
    PictureHistoryBudget budget(qint64(8) * 1024 * 1024 * 1024);
    PictureHistory history(budget);
    QImage photo = Photo24();
    for (int i = 0; i < 10; ++i) {
        history.save(photo, {});
        Stroke(photo, i + 1);
    }
    history.save(photo, {});
    int step = -1;
    for (auto _ : state) {
        state.PauseTiming();
        const QImage unknown = photo.copy(); // a picture the history has not seen
        state.ResumeTiming();
        const int shown = history.current();
        if (!history.matchesCurrent(unknown, {}))
            state.SkipWithError("the photo does not hold the current step");
        if (shown == 0)
            step = 1;
        else if (shown == history.count() - 1)
            step = -1;
        history.moveTo(shown + step);
        photo = history.photoAt(shown + step);
        benchmark::DoNotOptimize(photo.constBits());
    }
}
BENCHMARK(BM_UndoOneStepWhole)->Unit(benchmark::kMillisecond);

// The document window: ten strokes on a 24-megapixel photo fitted into the
// view, then Undo (and Redo, to go on) with the repaint of the view, timed
// from the command to the painted window. Argument: 1 Undo, 0 Redo.
void BM_DocumentUndoStep(benchmark::State& state) {
    const bool undo = state.range(0) != 0;
    FakeMainContext main;
    PhotoDocument doc(main);
    main.active = &doc;
    doc.resize(1002, 752);
    doc.AlignPhotoViewToClient();
    doc.photoView->setPhoto(Photo24());
    doc.show();
    QApplication::processEvents();
    for (int i = 0; i < 10; ++i) {
        doc.SavePhotoUndo(); // the press
        Stroke(doc.photoView->photoForEditing(), i + 1);
        doc.photoView->photoChanged(QRect(2700, 1800, 600, 40));
    }
    doc.SavePhotoUndo();
    QApplication::processEvents();
    std::vector<double> times;
    QElapsedTimer timer;
    for (auto _ : state) {
        const int at = doc.History.current();
        // Keep within the ten steps: the command not measured goes the other way.
        const bool measured = undo ? at > 0 : at + 1 < doc.History.count();
        if (!measured) {
            state.PauseTiming();
            for (int i = 0; i < 10; ++i)
                undo ? doc.RedoPhotoStep() : doc.UndoPhotoStep();
            QApplication::processEvents();
            state.ResumeTiming();
        }
        timer.start();
        undo ? doc.UndoPhotoStep() : doc.RedoPhotoStep();
        doc.photoView->repaint();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1e3);
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["max_ms"] = times.back();
    }
}
BENCHMARK(BM_DocumentUndoStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime();

// The most common Undo: right after a stroke that no press saved yet. The
// stroke is kept as a step (for Redo) and the state before it comes back.
void BM_DocumentUndoAfterStroke(benchmark::State& state) {
    FakeMainContext main;
    PhotoDocument doc(main);
    main.active = &doc;
    doc.resize(1002, 752);
    doc.AlignPhotoViewToClient();
    doc.photoView->setPhoto(Photo24());
    doc.show();
    QApplication::processEvents();
    std::vector<double> times;
    QElapsedTimer timer;
    int seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        doc.SavePhotoUndo(); // the press
        Stroke(doc.photoView->photoForEditing(), seed++);
        doc.photoView->photoChanged(QRect(2700, 1800, 600, 40));
        QApplication::processEvents();
        state.ResumeTiming();
        timer.start();
        doc.UndoPhotoStep();
        doc.photoView->repaint();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1e3);
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["max_ms"] = times.back();
    }
}
BENCHMARK(BM_DocumentUndoAfterStroke)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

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

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
