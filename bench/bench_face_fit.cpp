// Fit to Face on camera-sized photos: the face search and measures (reduced
// copy, cascade, eyes on the face at a fixed width, skin, width and hairline
// on the upright face) and the fit of one hairstyle, turned, on the
// sample portrait enlarged to 12 and 24 megapixels in the document's 24-bit
// format; the hairstyle's geometry read anew and from the cache; and the
// smooth edges of a hairstyle picture beside the plain colour key.
#include "Hairstyle.h"
#include "imaging/FaceDetection.h"
#include "imaging/HairstyleFit.h"
#include "imaging/HairstyleGeometryCache.h"
#include "imaging/SoftEdges.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#ifndef VELMORA_SAMPLE_PORTRAIT
#error "VELMORA_SAMPLE_PORTRAIT names the sample portrait"
#endif

namespace {

// The portrait enlarged into a 3 : 4 photo of about the given megapixels.
const QImage& Photo(int megapixels) {
    static QImage photos[2];
    QImage& photo = photos[megapixels == 12 ? 0 : 1];
    if (photo.isNull()) {
        const QSize size = megapixels == 12 ? QSize(3000, 4000) : QSize(4000, 6000);
        photo = QImage(QStringLiteral(VELMORA_SAMPLE_PORTRAIT))
                    .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_BGR888);
    }
    return photo;
}

QString HairstyleFile() {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1.png"));
    if (!QFileInfo::exists(path))
        StyleGen::DrawHairstyle(3, 0, 1).save(path);
    return path;
}

void BM_DetectAndFit(benchmark::State& state) {
    const QImage& photo = Photo(int(state.range(0)));
    const QString path = HairstyleFile();
    const QImage hairstyle(path);
    const FaceDetection::Detector& detector = FaceDetection::Detector::Shared();
    if (detector.find(photo).outcome != FaceDetection::Outcome::Found) { // loads the cascades
        state.SkipWithError("no face in the sample");
        return;
    }
    for (auto _ : state) {
        const FaceDetection::Result found = detector.find(photo);
        const HairstyleGeometry g = HairstyleGeometryCache::Shared().geometryOf(path, hairstyle);
        const HairstyleFit::FaceTarget target = HairstyleFit::TargetOf(found.face);
        const QRect bounds = HairstyleFit::Place(g, hairstyle.size(), target);
        benchmark::DoNotOptimize(HairstyleFit::TurnedCentre(QRectF(bounds), target));
    }
    state.counters["megapixels"] = double(photo.width()) * photo.height() / 1e6;
}
BENCHMARK(BM_DetectAndFit)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every hairstyle of a sheet needs its geometry: read anew, and from the cache.
void BM_HairstyleGeometry(benchmark::State& state) {
    const QString path = HairstyleFile();
    const QImage hairstyle(path);
    HairstyleGeometryCache cache;
    for (auto _ : state) {
        if (state.range(0) == 0)
            cache.clear();
        benchmark::DoNotOptimize(cache.geometryOf(path, hairstyle));
    }
}
BENCHMARK(BM_HairstyleGeometry)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Keying a dark hairstyle picture for drawing, at its natural size and
// stretched as a 12-MP photo at 100 % shows it (five times): plain key
// (every pixel of the key colour cleared) and smooth edges.
void BM_KeyHairstyle(benchmark::State& state) {
    const bool smooth = state.range(0) != 0;
    const int stretch = int(state.range(1));
    QImage picture = StyleGen::DrawHairstyle(3, 1, 1).convertToFormat(QImage::Format_BGR888);
    if (stretch > 1)
        picture = picture.scaled(picture.size() * stretch, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QRgb key = picture.pixel(0, picture.height() - 1);
    for (auto _ : state) {
        if (smooth) {
            benchmark::DoNotOptimize(SoftEdges::SoftenKeyedPicture(picture, key));
        } else {
            QImage keyed = picture.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < keyed.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
                for (int x = 0; x < keyed.width(); ++x)
                    if (row[x] == key)
                        row[x] = 0;
            }
            benchmark::DoNotOptimize(keyed.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
    }
    state.counters["pixels"] = double(picture.width()) * picture.height();
}
BENCHMARK(BM_KeyHairstyle)
    ->ArgNames({"smooth", "stretch"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 5})
    ->Args({1, 5})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
