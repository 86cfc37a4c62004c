// The retouch tools on 12 and 24 megapixel photos: one move event of Make-Up (a
// dab), Duplicate (a square) and the Pencil (a segment) sent to the document's
// photo view, with the repaint it causes; the undo copy a press takes, beside
// memcpy of the same bytes; the Paint Bucket over a whole photo of one colour.
#include "FakeMainContext.h"
#include "components/widgets/LineWidthComboBox.h"
#include "core/PhotoView.h"
#include "document/PhotoDocument.h"
#include "imaging/RetouchPixels.h"
#include "tools/RetouchTools.h"
#include "tools/ViewSizeCommands.h"

#include "BenchPhotos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>

namespace {

QImage PhotoImage(int megapixels) {
    return BenchPhotos::Photo(megapixels, true).ToImage().convertToFormat(QImage::Format_BGR888);
}

// A document window on the fake main window, showing the photo either fitted
// into a 1000 x 750 view (zoomed out, as with the hairstyle shown) or one to one.
struct Scene {
    FakeMainContext main;
    ViewSizeCommands viewSizes{main};
    RetouchTools tools{main, viewSizes};
    std::unique_ptr<PhotoDocument> doc;

    Scene(int megapixels, bool oneToOne) {
        doc = std::make_unique<PhotoDocument>(main);
        main.active = doc.get();
        doc->resize(1002, 752);
        doc->AlignPhotoViewToClient();
        doc->photoView->setPhoto(PhotoImage(megapixels));
        if (oneToOne) {
            doc->photoView->setAutoFit(false);
            doc->photoView->setZoom(100.0);
            doc->photoView->setScrollOffset(QPoint(0, 0));
        }
        doc->show();
        QApplication::processEvents();
        main.setDrawingColour(QColor(200, 60, 90));
        tools.LineWidthComboBox1->setLineWidth(20);
    }

    void choose(RetouchTools::Kind kind) {
        switch (kind) {
        case RetouchTools::Kind::MakeUp:
            main.state().Tool = RetouchToolChoice::MakeUp;
            break;
        case RetouchTools::Kind::Duplicate:
            main.state().Tool = RetouchToolChoice::Duplicate;
            break;
        default:
            main.state().Tool = RetouchToolChoice::Pencil;
            break;
        }
    }

    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), doc->photoView->mapToGlobal(QPointF(at)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(doc->photoView, &event);
    }
};

// Counts the paint events of the photo view, to show that each move repaints.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Arguments: tool (0 Make-Up dab, 1 Duplicate square, 2 Pencil segment), megapixels, one to one.
void BM_MoveEvent(benchmark::State& state) {
    const RetouchTools::Kind kinds[] = {RetouchTools::Kind::MakeUp, RetouchTools::Kind::Duplicate,
                                        RetouchTools::Kind::Pencil};
    Scene scene(int(state.range(1)), state.range(2) != 0);
    scene.choose(kinds[state.range(0)]);
    scene.send(QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    QApplication::processEvents();
    PaintCounter counter;
    scene.doc->photoView->installEventFilter(&counter);
    int i = 0;
    std::vector<double> times;
    QElapsedTimer timer;
    for (auto _ : state) {
        // A wandering pointer, as a hand moves: dabs and squares land somewhere new each time.
        const QPoint at(100 + (i * 7) % 600, 100 + (i * 3) % 400);
        ++i;
        timer.start();
        scene.send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        QApplication::processEvents(); // the repaint of what changed
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1e3);
    }
    scene.send(QEvent::MouseButtonRelease, QPoint(100, 100), Qt::LeftButton, Qt::NoButton);
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["p95_ms"] = times[times.size() * 95 / 100];
        state.counters["max_ms"] = times.back();
        state.counters["paints_per_move"] = double(counter.paints) / double(times.size());
    }
    scene.doc->photoView->removeEventFilter(&counter);
}

// The press's undo copy, through the document, and memcpy of the same bytes.
void BM_UndoCopy(benchmark::State& state) {
    Scene scene(int(state.range(0)), false);
    const QImage& photo = scene.doc->photoView->photo();
    scene.doc->SavePhotoUndo(); // the store's memory exists from the document's creation on
    for (auto _ : state) {
        scene.doc->SavePhotoUndo();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * photo.sizeInBytes());
}

void BM_Memcpy(benchmark::State& state) {
    const QImage photo = PhotoImage(int(state.range(0)));
    QImage copy = photo.copy();
    for (auto _ : state) {
        std::memcpy(copy.bits(), photo.constBits(), size_t(photo.sizeInBytes()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * photo.sizeInBytes());
}

// The Paint Bucket over a photo of one colour: every fill covers all of it (the
// colours alternate, so each fill finds the whole area in the other colour).
void BM_BucketFill(benchmark::State& state) {
    const int mp = int(state.range(0));
    QImage picture(BenchPhotos::WidthFor(mp), BenchPhotos::HeightFor(mp), QImage::Format_BGR888);
    picture.fill(Qt::white);
    bool blue = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RetouchPixels::FloodFill(picture,
                                                          QPoint(picture.width() / 2, picture.height() / 2),
                                                          blue ? qRgb(0, 0, 255) : qRgb(255, 255, 255)));
        blue = !blue;
    }
    state.counters["MP"] = double(mp);
}

} // namespace

BENCHMARK(BM_MoveEvent)
    ->ArgNames({"tool", "MP", "1to1"})
    ->ArgsProduct({{0, 1, 2}, {12, 24}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoCopy)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BucketFill)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond);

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
