// The sample hairstyle library as the build draws it: one hairstyle of each
// length (strands grown, lit, reduced and dithered), and the whole library
// written and checked into a folder as the build does, on Qt's thread pool.
#include "Hairstyle.h"
#include "StyleLibrary.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Arguments: type (0 short, 2 medium, 4 long, 6 men) and number in Styles4.
void BM_OneHairstyle(benchmark::State& state) {
    const int type = int(state.range(0));
    const int number = int(state.range(1));
    for (auto _ : state) {
        const QImage picture = StyleGen::DrawHairstyle(3, type, number);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.SetLabel(StyleGen::CutName(3, type, number));
}
BENCHMARK(BM_OneHairstyle)
    ->Args({0, 4})
    ->Args({2, 1})
    ->Args({4, 1})
    ->Args({4, 3})
    ->Args({6, 5})
    ->Unit(benchmark::kMillisecond);

void BM_WholeLibrary(benchmark::State& state) {
    int files = 0;
    for (int folder = 0; folder < int(StyleGen::kFolders.size()); ++folder)
        for (int type = 0; type < int(StyleGen::kTypes.size()); ++type)
            files += StyleGen::StyleCount(folder, type);
    for (auto _ : state) {
        QTemporaryDir dir;
        QString error;
        if (!StyleGen::WriteLibrary(dir.path(), &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.counters["hairstyles"] = files;
}
BENCHMARK(BM_WholeLibrary)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
