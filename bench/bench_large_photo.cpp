// Opening a 48-megapixel phone photo (8000 x 6000) as a document: the time from
// the command to the document, and the memory it takes.
//
//   peak_mb    how far the process's peak resident memory rose above what it
//              held before the opening (the decode's own peak included)
//   held_mb    what the open document keeps after it: the photo as shown
//              plus its undo copy
//   shown_w/h  the size of the photo the document works on
//
// The photos are made once, before any measuring, in a temporary folder (or
// in VELMORA_BENCH_KEEP): a JPEG, and a HEIC when heif-enc is installed.
#include "app/MainWindow.h"
#include "core/Document.h"
#include "core/DocumentSource.h"
#include "core/PhotoView.h"
#include "support/TestWorkspace.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kWidth = 8000;
constexpr int kHeight = 6000;

// A kibibyte figure of /proc/self/status ("VmRSS", "VmHWM").
qint64 statusKib(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Lowers the peak back to what is resident now, so a later peak is the opening's own.
bool resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

struct Photos {
    std::unique_ptr<QTemporaryDir> temp;
    QString jpeg;
    QString heic;
};

const Photos& photos() {
    static Photos made = [] {
        Photos p;
        QString root = qEnvironmentVariable("VELMORA_BENCH_KEEP");
        if (root.isEmpty()) {
            p.temp = std::make_unique<QTemporaryDir>();
            root = p.temp->path();
        }
        QDir().mkpath(root);
        p.jpeg = root + QStringLiteral("/phone-48mp.jpg");
        const QString png = root + QStringLiteral("/phone-48mp.png");
        if (!QFile::exists(p.jpeg)) {
            QImage image(kWidth, kHeight, QImage::Format_RGB888);
            quint32 seed = 7;
            for (int y = 0; y < kHeight; ++y) {
                uchar* px = image.scanLine(y);
                for (int x = 0; x < kWidth; ++x, px += 3) {
                    seed = seed * 1664525u + 1013904223u;
                    const int n = int(seed >> 28);
                    px[0] = uchar((x * 255 / kWidth + n) & 0xFF);
                    px[1] = uchar((y * 255 / kHeight + n) & 0xFF);
                    px[2] = uchar(((x + y) * 127 / (kWidth + kHeight) + 64 + n) & 0xFF);
                }
            }
            QImageWriter writer(p.jpeg, "jpeg");
            writer.setQuality(90);
            if (!writer.write(image))
                qFatal("cannot write %s", qPrintable(p.jpeg));
            if (!QStandardPaths::findExecutable(QStringLiteral("heif-enc")).isEmpty())
                image.save(png);
        }
        const QString heic = root + QStringLiteral("/phone-48mp.heic");
        if (!QFile::exists(heic) && QFile::exists(png))
            QProcess::execute(QStringLiteral("heif-enc"),
                              {QStringLiteral("-q"), QStringLiteral("80"), png, QStringLiteral("-o"), heic});
        QFile::remove(png);
        if (QFile::exists(heic))
            p.heic = heic;
        return p;
    }();
    return made;
}

struct Program {
    TestWorkspace ws;
    DialogRecorder dialogs;
    std::unique_ptr<MainWindow> window;

    Program() {
        window = std::make_unique<MainWindow>(ws.programDir());
        window->resize(1000, 760);
        window->show();
        while (window->state().FirstActivation)
            QApplication::processEvents();
    }
};

void BM_OpenLargePhoto(benchmark::State& state) {
    const QString& path = state.range(0) == 0 ? photos().jpeg : photos().heic;
    if (path.isEmpty()) {
        state.SkipWithError("heif-enc is not installed: no HEIC photo");
        return;
    }
    static Program program;
    double peakMb = 0, heldMb = 0;
    QSize shown;
    for (auto _ : state) {
        QApplication::processEvents();
        const qint64 before = statusKib("VmRSS");
        if (!resetPeak()) {
            state.SkipWithError("the peak memory cannot be reset here");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        Document* doc = program.window->CreateDocument(DocumentSource::FromFile(path));
        QApplication::processEvents(); // shown once
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        if (!doc) {
            state.SkipWithError("the photo did not open");
            return;
        }
        peakMb = qMax(peakMb, double(statusKib("VmHWM") - before) / 1024.0);
        shown = doc->photoView->photo().size();
        heldMb =
            double(doc->photoView->photo().sizeInBytes() + doc->UndoPhoto.sizeInBytes()) / (1024.0 * 1024.0);
        state.PauseTiming();
        program.window->closeAllDocuments();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["peak_mb"] = peakMb;
    state.counters["held_mb"] = heldMb;
    state.counters["shown_w"] = shown.width();
    state.counters["shown_h"] = shown.height();
    state.counters["full_mb"] = double(kWidth) * kHeight * 3 / (1024.0 * 1024.0);
}

} // namespace

// Argument: 0 JPEG, 1 HEIC.
BENCHMARK(BM_OpenLargePhoto)
    ->ArgName("heic")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    photos(); // made before any measuring
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
