// The styles creator on a 50-megapixel photo. Reading, reducing and the face
// search run off the window's thread (BM_ReadForWork shows what that costs);
// every other benchmark here is a step that runs on the window's thread and
// must stay well under 100 ms: taking the fit, a brush dab with the repaint's
// picture, cutting the hair out and finishing the hairstyle.
#include "components/pictures/PictureReader.h"
#include "imaging/FaceDetection.h"
#include "wizard/AssistedSelection.h"
#include "wizard/HairWork.h"
#include "wizard/NewHairstyle.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A 50-MP JPEG (8660 x 5774) with smooth shading and a dark "head", written once.
const QString& LargePhoto() {
    // The directory and path are static, so the JPEG is drawn and encoded only on the first call
    // and stays on disk until the program ends, when QTemporaryDir removes it; every later call
    // just returns the stored path.
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        QImage photo(8660, 5774, QImage::Format_RGB32);
        QPainter p(&photo);
        QLinearGradient shade(0, 0, photo.width(), photo.height());
        shade.setColorAt(0, QColor(210, 200, 190));
        shade.setColorAt(1, QColor(120, 130, 150));
        p.fillRect(photo.rect(), shade);
        p.setBrush(QColor(60, 40, 30));
        p.drawEllipse(QRect(3000, 1000, 2600, 3200));
        p.end();
        path = dir.path() + QStringLiteral("/large.jpg");
        photo.save(path, "JPG", 85);
    }
    return path;
}

// One HairWork is set up once for all the benchmarks: the reduced photo, a fit, and a selection.
// Benchmarks that take it by reference share it, so anything they change stays changed for the
// benchmarks after them.
HairWork& Work() {
    static HairWork work;
    if (!work.hasPhoto()) {
        work.setPhoto(HairWork::ReducedForWork(Pictures::LoadPhoto(LargePhoto()).image));
        work.takeFit();
        // The selection is a work-sized grayscale mask that is black except for a white ellipse at
        // (180, 60), 280 by 320 pixels.
        QImage all(HairWork::WorkSize(), QImage::Format_Grayscale8);
        all.fill(0);
        QPainter p(&all);
        p.setBrush(Qt::white);
        p.drawEllipse(QRect(QPoint(180, 60), QSize(280, 320)));
        p.end();
        work.setSelection(all);
    }
    return work;
}

// Each pass does the whole off-thread path: decode the 50-MP file, reduce it, then search for a
// face. Only two passes run because each one decodes the full photo.
void BM_ReadForWork(benchmark::State& state) {
    for (auto _ : state) {
        const Pictures::LoadResult read = Pictures::LoadPhoto(LargePhoto());
        const QImage reduced = HairWork::ReducedForWork(read.image);
        benchmark::DoNotOptimize(FaceDetection::Detector::Shared().find(reduced));
    }
}

// Each pass takes the fit on a fresh copy, so every pass starts from the same state and the shared
// work is left unchanged. The time of the copy is counted too.
void BM_TakeFit(benchmark::State& state) {
    HairWork& work = Work();
    for (auto _ : state) {
        HairWork copy = work;
        copy.takeFit();
        benchmark::DoNotOptimize(copy.fitted().constBits());
    }
}

void BM_BrushDab(benchmark::State& state) {
    // This benchmark copies the work by value, so its dabs do not change the picture the later
    // benchmarks use.
    HairWork work = Work();
    double x = 100;
    for (auto _ : state) {
        work.beginStroke();
        work.dab(QPointF(x, 300), QPointF(x + 6, 304), 40, true);
        work.endStroke();
        benchmark::DoNotOptimize(work.painted().constBits());
        // Each dab moves x 6 pixels along y = 300: 100, 106, … 496, 502, then back to 100. This
        // keeps the dabs from landing on one spot.
        x = x > 500 ? 100 : x + 6;
    }
}

void BM_FindHair(benchmark::State& state) {
    HairWork& work = Work();
    // Two 16-pixel marks go onto an Unmarked field: grey value 1 across the head, and grey value 2
    // down the left edge.
    QImage marks(HairWork::WorkSize(), QImage::Format_Grayscale8);
    marks.fill(AssistedSelection::Unmarked);
    QPainter p(&marks);
    p.setPen(QPen(QColor(1, 1, 1), 16));
    p.drawLine(300, 200, 340, 300);
    p.setPen(QPen(QColor(2, 2, 2), 16));
    p.drawLine(20, 20, 20, 700);
    p.end();
    // The picture is read once, before the loop, so only FindHair is timed.
    const QImage picture = work.painted();
    for (auto _ : state)
        benchmark::DoNotOptimize(AssistedSelection::FindHair(picture, marks));
}

void BM_FinishHairstyle(benchmark::State& state) {
    HairWork& work = Work();
    // This resets the placement on the shared work, so it changes what any later user of Work()
    // sees.
    work.resetPlacement();
    for (auto _ : state)
        benchmark::DoNotOptimize(NewHairstyle::FinishPicture(work.hairLayer()));
}

} // namespace

BENCHMARK(BM_ReadForWork)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrushDab)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindHair)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishHairstyle)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The offscreen platform lets the benchmarks run without a display unless the caller chose a
    // platform. The application exists before any benchmark runs, and unrecognised arguments end
    // the run with 1.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
