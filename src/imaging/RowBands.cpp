#include "imaging/RowBands.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

namespace {

std::atomic<int> forcedThreads{0};

// Every band on its own thread, all started together.
void runForced(int rows, int threads, const std::function<void(int, int)>& work) {
    std::barrier start(threads);
    std::vector<std::thread> bands;
    bands.reserve(std::size_t(threads));
    for (int band = 0; band < threads; ++band)
        bands.emplace_back([&, band] {
            start.arrive_and_wait();
            work(int(std::int64_t(rows) * band / threads), int(std::int64_t(rows) * (band + 1) / threads));
        });
    for (std::thread& t : bands)
        t.join();
}

} // namespace

void ForceRowBandsForTesting(int threads) {
    forcedThreads = threads;
}

void RunRowBands(int rows, std::int64_t bytes, const std::function<void(int, int)>& work) {
    if (const int forced = forcedThreads.load(); forced > 0 && rows >= forced) {
        runForced(rows, forced, work);
        return;
    }
    // Below a few hundred kilobytes a thread costs more than it saves.
    constexpr std::int64_t kMinBandBytes = 512 * 1024;
    static const int cores = int(std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
    const int threads =
        int(std::min<std::int64_t>({cores, rows, std::max<std::int64_t>(1, bytes / kMinBandBytes)}));
    if (threads <= 1) {
        work(0, rows);
        return;
    }
    // Many small bands taken in turn rather than one per thread: when another
    // program holds a core, the threads that run take over its share instead
    // of waiting for it.
    const int bands = int(std::min<std::int64_t>(rows, std::int64_t(threads) * 16));
    std::atomic<int> nextBand{0};
    auto drain = [&] {
        for (int band; (band = nextBand.fetch_add(1, std::memory_order_relaxed)) < bands;)
            work(int(std::int64_t(rows) * band / bands), int(std::int64_t(rows) * (band + 1) / bands));
    };
    std::vector<std::thread> helpers;
    helpers.reserve(std::size_t(threads - 1));
    try {
        for (int t = 1; t < threads; ++t)
            helpers.emplace_back(drain);
    } catch (...) {
        // No thread to be had: the calling thread does it all.
    }
    drain();
    for (std::thread& t : helpers)
        t.join();
}
