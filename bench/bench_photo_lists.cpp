// Reloading the Photos and Gallery lists: the listing on the user-interface
// thread (one 16-byte header read per file), the first screen of thumbnails and
// the whole list, decoded off that thread at the display size. ui_stall_ms is
// the longest time the event loop could not run during a reload.
//
// The pictures are made here, in a temporary folder:
//   VELMORA_BENCH_PHOTOS   number of 12-megapixel photos (default 500)
//   VELMORA_BENCH_GALLERY  number of gallery pictures, 640 x 800 (default 1000)
//   VELMORA_BENCH_KEEP     folder to make them in and keep (for a comparison
//                          with other tools on the same files)
#include "collections/PictureFolder.h"
#include "components/ThumbnailList.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

int envCount(const char* name, int fallback) {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}

// A smooth picture with a little noise, so that it compresses like a photo.
QByteArray photoJpeg(int width, int height, quint32 seed) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < width; ++x, p += 3) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int(seed >> 28);
            p[0] = uchar((x * 255 / width + n) & 0xFF);
            p[1] = uchar((y * 255 / height + n) & 0xFF);
            p[2] = uchar(((x + y) * 127 / (width + height) + 64 + n) & 0xFF);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    writer.write(image);
    return bytes;
}

// count files, made from a few distinct pictures in turn.
QString makeFolder(const QString& root, const QString& name, int count, QSize size) {
    const QString folder = root + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    if (QDir(folder).entryList(QDir::Files).size() == count)
        return folder; // kept from an earlier run
    QList<QByteArray> distinct;
    for (quint32 seed = 1; seed <= 4; ++seed)
        distinct.append(photoJpeg(size.width(), size.height(), seed));
    for (int i = 0; i < count; ++i) {
        QFile file(folder + QStringLiteral("/%1.jpg").arg(i + 1));
        if (!file.open(QIODevice::WriteOnly) || file.write(distinct.at(i % distinct.size())) < 0)
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }
    return folder;
}

struct Fixture {
    std::unique_ptr<QTemporaryDir> temp;
    QString photos;
    QString gallery;
    int photoCount = 0;
    int galleryCount = 0;
};

Fixture& fixture() {
    static Fixture f = [] {
        Fixture made;
        QString root = qEnvironmentVariable("VELMORA_BENCH_KEEP");
        if (root.isEmpty()) {
            made.temp = std::make_unique<QTemporaryDir>();
            root = made.temp->path();
        }
        made.photoCount = envCount("VELMORA_BENCH_PHOTOS", 500);
        made.galleryCount = envCount("VELMORA_BENCH_GALLERY", 1000);
        made.photos = makeFolder(root, QStringLiteral("Photos"), made.photoCount, QSize(4000, 3000));
        made.gallery = makeFolder(root, QStringLiteral("Gallery"), made.galleryCount, QSize(640, 800));
        return made;
    }();
    return f;
}

const QString& folderOf(int which) {
    return which == 0 ? fixture().photos : fixture().gallery;
}

void BM_Listing(benchmark::State& state) {
    const QString& folder = folderOf(int(state.range(0)));
    qsizetype listed = 0;
    for (auto _ : state) {
        const auto entries = ListPictureFolder(folder);
        listed = entries.size();
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["files"] = double(listed);
    state.counters["per_file"] = benchmark::Counter(
        double(listed), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Reload as the tab does, then run the event loop until the first screen (the
// cells a 200-pixel panel shows: 3 columns of 11 rows) or every thumbnail is in.
void BM_Reload(benchmark::State& state) {
    const QString& folder = folderOf(int(state.range(0)));
    const bool wholeList = state.range(1) != 0;
    const int edge = int(state.range(2));
    constexpr int kFirstScreen = 33;
    ThumbnailList list;
    list.resize(200, 560);
    list.setThumbnailSize(edge);
    // A 10 ms timer on the user-interface thread: how late it fires is how long
    // the window could not answer (the listing itself included).
    QTimer probe;
    probe.setInterval(10);
    probe.setTimerType(Qt::PreciseTimer);
    QElapsedTimer sinceTick;
    qint64 longestNs = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longestNs = qMax(longestNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    int listed = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        sinceTick.start();
        probe.start();
        list.setEntries(ListPictureFolder(folder));
        const int wanted = wholeList ? list.count() : qMin(kFirstScreen, list.count());
        auto shown = [&] {
            for (int row = 0; row < wanted; ++row)
                if (!list.model()->data(list.model()->index(row), ThumbnailModel::LoadedRole).toBool())
                    return false;
            return true;
        };
        while (wholeList ? list.isLoading() : !shown())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        longestNs = qMax(longestNs, sinceTick.nsecsElapsed());
        probe.stop();
        listed = list.count();
    }
    state.counters["files"] = double(listed);
    state.counters["ui_stall_ms"] = double(qMax<qint64>(0, longestNs - 10'000'000)) * 1e-6;
}

} // namespace

// Arguments: folder (0 Photos of 12 MP, 1 Gallery), whole list (0 first screen, 1 all), thumbnail edge.
BENCHMARK(BM_Listing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reload)
    ->ArgNames({"gallery", "whole", "edge"})
    ->Args({0, 0, 49})
    ->Args({0, 1, 49})
    ->Args({0, 1, 100})
    ->Args({1, 0, 49})
    ->Args({1, 1, 49})
    ->Args({1, 1, 100})
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    fixture(); // made before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
