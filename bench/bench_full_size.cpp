// Export Full Size of a 24-megapixel portrait: reading the file, making the
// document's edits again at its size, laying the hairstyle scaled up with
// Lanczos-3, encoding the JPEG at quality 92 and writing it through a
// temporary file. Reports the peak memory of the process during one export.
// BM_EventLoopStallDuringExport measures how long the window's event loop
// stands still while a 24-megapixel export runs: on the window's thread as it
// once did (arg 0), or on a worker through BackgroundWork (arg 1), the way
// Export Full Size runs it.
#include "collections/FullSizeComposition.h"
#include "components/pictures/PictureReader.h"
#include "components/pictures/PictureSaving.h"
#include "components/widgets/BackgroundWork.h"
#include "imaging/HairstyleLayer.h"
#include "imaging/ImageOps.h"
#include "imaging/PhotoEdits.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace {

constexpr QSize kFileSize(4242, 5656); // 24.0 megapixels, the portrait's 3:4
constexpr QSize kShownSize(241, 313);  // the photo as the window holds it

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

// The sample portrait enlarged to 24 megapixels, as a camera JPEG.
const QString& SourcePhoto() {
    static const QString path = [] {
        const QString file = Folder().filePath(QStringLiteral("portrait-24mp.jpg"));
        const Pictures::LoadResult sample = Pictures::LoadPhoto(QStringLiteral(VELMORA_SAMPLE_PORTRAIT));
        const QImage big = ImageOps::Lanczos3Resample(sample.image, kFileSize);
        big.save(file, "JPEG", 92);
        return file;
    }();
    return path;
}

QImage Hairstyle() {
    QImage picture(150, 170, QImage::Format_BGR888);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(120, 70, 30));
    painter.drawEllipse(QRect(5, 5, 140, 160));
    return picture;
}

// Peak resident memory of the process, in MB; ResetPeak starts a new peak.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// CPU time of the whole process (every thread), in ms: on a loaded machine the
// wall time says more about the other processes than about the export.
double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// What the document did on its 241 x 313 photo: arg 0 nothing, arg 1 a
// colour change of the whole photo and a crop, arg 2 a turn as well.
PhotoEditList Edits(int kind) {
    PhotoEditList edits{PhotoEdits::Load(kShownSize)};
    if (kind == 0)
        return edits;
    QImage shown(kShownSize, QImage::Format_BGR888);
    shown.fill(QColor(128, 110, 100));
    QImage lighter = shown.copy();
    lighter.fill(QColor(150, 120, 104));
    edits.push_back(PhotoEdits::PixelsChanged(shown, lighter));
    edits.push_back(PhotoEdits::Crop(QRect(10, 10, 221, 293), QSize(221, 293)));
    if (kind == 2)
        edits.push_back(PhotoEdits::Rotate(5, QSize(245, 311)));
    return edits;
}

void BM_ExportFullSize(benchmark::State& state) {
    const QString source = SourcePhoto();
    const QImage hairstyle = Hairstyle();
    const PhotoEditList edits = Edits(int(state.range(0)));
    const QString target = Folder().filePath(QStringLiteral("export.jpg"));
    double peak = 0.0;
    QSize size;
    const double cpuBefore = ProcessCpuMs();
    for (auto _ : state) {
        ResetPeak();
        Pictures::LoadResult loaded = Pictures::LoadPhoto(source);
        QImage picture = PhotoEdits::Replay(std::move(loaded.image), edits);
        const double scale = double(picture.width()) / PhotoEdits::ShownSize(edits, kShownSize).width();
        HairstyleLayer::Lay(picture, hairstyle, QRectF(60 * scale, 20 * scale, 120 * scale, 140 * scale));
        QString error;
        const QByteArray bytes = PictureSaving::Encode(picture, target, FullSizeJpegQuality, &error);
        if (bytes.isEmpty() || !PictureSaving::WriteReplacing(bytes, target, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        size = picture.size();
        peak = std::max(peak, PeakMegabytes());
    }
    state.counters["process CPU ms"] = (ProcessCpuMs() - cpuBefore) / double(state.iterations());
    state.counters["peak MB"] = peak;
    state.counters["MP"] = double(size.width()) * size.height() / 1e6;
}
BENCHMARK(BM_ExportFullSize)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EventLoopStallDuringExport(benchmark::State& state) {
    const bool onWorker = state.range(0) == 1;
    FullSizeSource source;
    source.shown = QImage(kShownSize, QImage::Format_BGR888);
    source.shown.fill(Qt::gray);
    source.photoFile = SourcePhoto();
    source.edits = Edits(1);
    source.hairstyle = Hairstyle();
    source.placement = StylePlacement::FromRect(QRectF(60, 20, 120, 140), source.hairstyle.size());
    const FullSizeTexts texts{QStringLiteral("cannot make %1"), QStringLiteral("too large"),
                              QStringLiteral("wrong format")};
    const QString target = Folder().filePath(QStringLiteral("export-stall.jpg"));
    // A window with text, as the program's is: its fonts are loaded before the
    // measure, and so is the progress dialog's first showing.
    QWidget window;
    window.resize(400, 300);
    QLabel text(QStringLiteral("Velmora"), &window);
    window.show();
    QCoreApplication::processEvents();
    {
        QProgressDialog warm(QStringLiteral("Exporting"), QStringLiteral("Cancel"), 0, 100, &window);
        warm.show();
        QCoreApplication::processEvents();
    }

    // A 5 ms timer on the window's thread: the longest time between its ticks,
    // less the interval, is how long the window could not repaint or answer.
    constexpr int kIntervalMs = 5;
    QTimer probe;
    probe.setInterval(kIntervalMs);
    probe.setTimerType(Qt::PreciseTimer);
    QElapsedTimer sinceTick;
    qint64 longestNs = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longestNs = qMax(longestNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    for (auto _ : state) {
        sinceTick.start();
        probe.start();
        FullSizeWrite written;
        if (onWorker) {
            written = BackgroundWork::Run(&window, {QStringLiteral("Export"), QStringLiteral("Exporting")},
                                          [&](BackgroundWork::Progress& progress) {
                                              return WriteFullSize(source, target, texts, &progress);
                                          })
                          .value_or(FullSizeWrite{});
        } else {
            written = WriteFullSize(source, target, texts);
        }
        QCoreApplication::processEvents(); // the tick that was due at the end
        longestNs = qMax(longestNs, sinceTick.nsecsElapsed());
        probe.stop();
        if (!written.written) {
            state.SkipWithError(written.error.toStdString().c_str());
            break;
        }
    }
    state.counters["stall ms"] = double(qMax<qint64>(0, longestNs - kIntervalMs * 1'000'000)) * 1e-6;
}
BENCHMARK(BM_EventLoopStallDuringExport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the JPEG writer is a Qt image plugin; the progress dialog a widget
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
