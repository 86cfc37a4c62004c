// The client's own hair on the sample portrait enlarged to 12 and 24 MP (4000 x
// 3000, 6000 x 4000): Select Own Hair (face and hair search), Hide Own Hair
// (search and fill), the fill alone, and the styles creator's Find Hair on its
// 0.5-MP copy. All run off the window's thread; the targets are 1 s, 2 s and 1 s.
#include "imaging/HairSegmentation.h"
#include "wizard/AssistedSelection.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// The portrait filling a photo of the given size, the head in its upper half.
const QImage& Photo(int megapixels) {
    static QImage photos[2];
    QImage& photo = photos[megapixels == 12 ? 0 : 1];
    if (photo.isNull()) {
        const QSize size = megapixels == 12 ? QSize(4000, 3000) : QSize(6000, 4000);
        const QImage portrait = QImage(QStringLiteral(VELMORA_SAMPLE_PORTRAIT));
        photo = portrait.scaled(size.width(), size.width(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .copy(QRect(QPoint(0, 0), size))
                    .convertToFormat(QImage::Format_BGR888);
    }
    return photo;
}

void BM_SelectOwnHair(benchmark::State& state) {
    const QImage& photo = Photo(int(state.range(0)));
    for (auto _ : state) {
        const HairSegmentation::HeadResult head = HairSegmentation::MeasureHead(photo);
        const HairSegmentation::Result hair = HairSegmentation::FindOwnHair(photo, head.head);
        if (hair.outcome != HairSegmentation::Outcome::Found)
            state.SkipWithError("no hair found");
        benchmark::DoNotOptimize(hair.mask.constBits());
    }
}

void BM_HideOwnHair(benchmark::State& state) {
    const QImage& photo = Photo(int(state.range(0)));
    for (auto _ : state) {
        const HairSegmentation::HeadResult head = HairSegmentation::MeasureHead(photo);
        const HairSegmentation::Result hair = HairSegmentation::FindOwnHair(photo, head.head);
        const QImage area = HairSegmentation::HideArea(hair.mask, QImage(), head.head);
        const QImage skin = HairSegmentation::HeadSkin(head.head, photo.size());
        benchmark::DoNotOptimize(
            HairSegmentation::FillFromSurroundings(photo, area, hair.mask, skin).constBits());
    }
}

void BM_FillAlone(benchmark::State& state) {
    const QImage& photo = Photo(int(state.range(0)));
    const HairSegmentation::HeadResult head = HairSegmentation::MeasureHead(photo);
    const HairSegmentation::Result hair = HairSegmentation::FindOwnHair(photo, head.head);
    const QImage area = HairSegmentation::HideArea(hair.mask, QImage(), head.head);
    const QImage skin = HairSegmentation::HeadSkin(head.head, photo.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            HairSegmentation::FillFromSurroundings(photo, area, hair.mask, skin).constBits());
}

// Where Select's time goes: the face search, then the hair's.
void BM_MeasureHeadAlone(benchmark::State& state) {
    const QImage& photo = Photo(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(HairSegmentation::MeasureHead(photo).head.face);
}

void BM_FindOwnHairAlone(benchmark::State& state) {
    const QImage& photo = Photo(int(state.range(0)));
    const HairSegmentation::HeadResult head = HairSegmentation::MeasureHead(photo);
    for (auto _ : state)
        benchmark::DoNotOptimize(HairSegmentation::FindOwnHair(photo, head.head).mask.constBits());
}

void BM_FindHairInTheCreator(benchmark::State& state) {
    // The creator's work copy is about 0.5 MP.
    const QImage picture = Photo(12).scaled(816, 612, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage marks(picture.size(), QImage::Format_Grayscale8);
    marks.fill(AssistedSelection::Unmarked);
    QPainter p(&marks);
    p.setPen(QPen(QColor(1, 1, 1), 8));
    p.drawLine(340, 60, 420, 70);
    p.end();
    for (auto _ : state)
        benchmark::DoNotOptimize(AssistedSelection::FindHair(picture, marks).constBits());
}

} // namespace

BENCHMARK(BM_SelectOwnHair)->Arg(12)->Arg(24)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HideOwnHair)->Arg(12)->Arg(24)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillAlone)->Arg(12)->Arg(24)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureHeadAlone)->Arg(12)->Arg(24)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindOwnHairAlone)->Arg(12)->Arg(24)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindHairInTheCreator)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
