// Reloading the Photos and Gallery lists: the listing on the user-interface
// thread (one 16-byte header read per file), the first screen of thumbnails and
// the whole list, decoded off that thread at the display size. ui_stall_ms is
// the longest time the event loop could not run during a reload.
//
// The Photos list is measured without the shared thumbnail cache (every photo
// decoded, as before the cache), with a cold cache (emptied before each reload:
// decoded or taken from the EXIF thumbnail, and stored) and with a warm one;
// over phone photos with and without an EXIF thumbnail (160 x 120, as cameras
// store it). Beside them, vipsthumbnail (libvips-tools) makes 128-pixel
// thumbnails of the same files with two processes, one per core; that
// comparison is skipped when the tool is not installed.
//
// The pictures are made here, in a temporary folder:
//   VELMORA_BENCH_PHOTOS   number of 12-megapixel photos (default 500) in
//                          each of the two photo folders
//   VELMORA_BENCH_GALLERY  number of gallery pictures, 640 x 800 (default 1000)
//   VELMORA_BENCH_KEEP     folder to make them in and keep (for a comparison
//                          with other tools on the same files)
// The thumbnail cache is the bench's own ($XDG_CACHE_HOME is pointed into that
// folder), never the user's.
#include "collections/PictureFolder.h"
#include "components/widgets/ThumbnailList.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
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
QImage photoPicture(int width, int height, quint32 seed) {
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
    return image;
}

QByteArray jpegOf(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

void putLe(QByteArray& bytes, int at, quint32 value, int size) {
    for (int k = 0; k < size; ++k)
        bytes[at + k] = char(value >> (8 * k) & 0xFF);
}

// The photo with an EXIF segment right after its start marker, as a camera
// writes it: IFD0 with the orientation (1), IFD1 with the thumbnail, a JPEG of
// 160 x 120 at quality 75.
QByteArray withExifThumbnail(const QByteArray& jpeg, const QImage& picture) {
    const QByteArray thumbnail =
        jpegOf(picture.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 75);
    constexpr int kIfd0 = 8, kIfd1 = kIfd0 + 2 + 12 + 4, kData = kIfd1 + 2 + 3 * 12 + 4;
    QByteArray tiff(kData, '\0');
    tiff[0] = tiff[1] = 'I';
    putLe(tiff, 2, 42, 2);
    putLe(tiff, 4, kIfd0, 4);
    auto entry = [&](int at, quint16 tag, quint16 type, quint32 value) {
        putLe(tiff, at, tag, 2);
        putLe(tiff, at + 2, type, 2);
        putLe(tiff, at + 4, 1, 4);
        putLe(tiff, at + 8, value, type == 3 ? 2 : 4);
    };
    putLe(tiff, kIfd0, 1, 2);
    entry(kIfd0 + 2, 0x0112, 3, 1); // orientation: upright
    putLe(tiff, kIfd0 + 14, kIfd1, 4);
    putLe(tiff, kIfd1, 3, 2);
    entry(kIfd1 + 2, 0x0103, 3, 6); // compression: JPEG
    entry(kIfd1 + 14, 0x0201, 4, kData);
    entry(kIfd1 + 26, 0x0202, 4, quint32(thumbnail.size()));
    putLe(tiff, kIfd1 + 38, 0, 4); // no further IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff + thumbnail;
    if (payload.size() + 2 > 0xFFFF)
        qFatal("the EXIF thumbnail does not fit its segment");
    QByteArray segment("\xFF\xE1\0\0", 4);
    segment[2] = char((payload.size() + 2) >> 8);
    segment[3] = char((payload.size() + 2) & 0xFF);
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

// count files, made from a few distinct pictures in turn.
QString makeFolder(const QString& root, const QString& name, int count, QSize size, bool exif = false) {
    QString folder = root + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    if (QDir(folder).entryList(QDir::Files).size() == count)
        return folder; // kept from an earlier run
    QList<QByteArray> distinct;
    for (quint32 seed = 1; seed <= 4; ++seed) {
        const QImage picture = photoPicture(size.width(), size.height(), seed);
        const QByteArray jpeg = jpegOf(picture, 85);
        distinct.append(exif ? withExifThumbnail(jpeg, picture) : jpeg);
    }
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
    QString exifPhotos;
    QString cache; // the bench's $XDG_CACHE_HOME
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
        made.exifPhotos =
            makeFolder(root, QStringLiteral("PhotosExif"), made.photoCount, QSize(4000, 3000), true);
        made.cache = root + QStringLiteral("/cache");
        return made;
    }();
    return f;
}

// 0 Photos, 1 Gallery, 2 Photos with EXIF thumbnails.
const QString& folderOf(int which) {
    return which == 0 ? fixture().photos : which == 1 ? fixture().gallery : fixture().exifPhotos;
}

enum Cache { NoCache, ColdCache, WarmCache };

void emptyCache() {
    QDir(fixture().cache + QStringLiteral("/thumbnails")).removeRecursively();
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
    const auto cache = Cache(state.range(3));
    constexpr int kFirstScreen = 33;
    ThumbnailList list;
    list.resize(200, 560);
    list.setThumbnailSize(edge);
    list.setUsesThumbnailCache(cache != NoCache);
    if (cache == WarmCache) { // filled by one whole reload beforehand
        emptyCache();
        list.setEntries(ListPictureFolder(folder));
        while (list.isLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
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
        if (cache == ColdCache)
            emptyCache();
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

// vipsthumbnail over a photo folder: 128-pixel PNG thumbnails (the cache's
// normal size) into a folder of their own, the files split between two
// processes so that both cores work.
void BM_Vipsthumbnail(benchmark::State& state) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    if (tool.isEmpty()) {
        state.SkipWithError("vipsthumbnail is not installed (libvips-tools)");
        return;
    }
    const QString& folder = folderOf(int(state.range(0)));
    QStringList files;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        files.append(folder + QLatin1Char('/') + name);
    QTemporaryDir out;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QProcess halves[2];
        for (int k = 0; k < 2; ++k) {
            QStringList args{QStringLiteral("--size"), QStringLiteral("128"), QStringLiteral("-o"),
                             out.path() + QStringLiteral("/%s.png")};
            for (qsizetype i = k; i < files.size(); i += 2)
                args.append(files.at(i));
            halves[k].start(tool, args);
        }
        bool ok = true;
        for (QProcess& half : halves)
            ok = half.waitForFinished(-1) && half.exitStatus() == QProcess::NormalExit &&
                 half.exitCode() == 0 && ok;
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        if (!ok) {
            state.SkipWithError("vipsthumbnail failed");
            return;
        }
    }
    state.counters["files"] = double(files.size());
}

} // namespace

// Arguments: folder (0 Photos of 12 MP, 1 Gallery, 2 Photos of 12 MP with EXIF
// thumbnails), whole list (0 first screen, 1 all), thumbnail edge, thumbnail
// cache (0 none, 1 cold, 2 warm).
BENCHMARK(BM_Listing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reload)
    ->ArgNames({"folder", "whole", "edge", "cache"})
    ->Args({0, 0, 49, NoCache})
    ->Args({0, 1, 49, NoCache})
    ->Args({0, 1, 100, NoCache})
    ->Args({0, 0, 49, ColdCache})
    ->Args({0, 1, 49, ColdCache})
    ->Args({0, 0, 49, WarmCache})
    ->Args({0, 1, 49, WarmCache})
    ->Args({2, 1, 49, NoCache})
    ->Args({2, 0, 49, ColdCache})
    ->Args({2, 1, 49, ColdCache})
    ->Args({2, 0, 49, WarmCache})
    ->Args({2, 1, 49, WarmCache})
    ->Args({1, 0, 49, NoCache})
    ->Args({1, 1, 49, NoCache})
    ->Args({1, 1, 100, NoCache})
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
// Argument: folder (0 Photos, 2 Photos with EXIF thumbnails).
BENCHMARK(BM_Vipsthumbnail)
    ->ArgName("folder")
    ->Arg(0)
    ->Arg(2)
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
    qputenv("XDG_CACHE_HOME", QFile::encodeName(fixture().cache));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
