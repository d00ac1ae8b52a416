// Every table the game reads at start-up against a plain line count over the same files, and
// how much memory the reading takes per byte of table text.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "config/LoadingChapterConf.h"
#include "config/LoadingGameConf.h"
#include "config/TableError.h"
#include "engine/ResourceLoader.h"
#include "story/ContentChecker.h"

namespace {

// Live heap bytes of the whole program and the highest they reached since the last Rebase.
std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

// Counts the usable size of the block, not the size asked for, because Release has only the
// pointer and must subtract the same number. A request for 20 bytes that got a block of 24 adds 24
// and later takes off 24.
void Count(void* p) {
    if (p == nullptr) return;
    // The atomic += returns the new total, so now is the level right after this block even when
    // other threads allocate.
    const long long now = liveBytes += static_cast<long long>(malloc_usable_size(p));
    long long peak = peakBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads peak. With peak 100 and now 120, if another thread stores 130
    // first, the exchange fails, peak becomes 130 and the loop ends without lowering it.
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}

void* Allocate(std::size_t size) {
    // operator new must not return null for size 0, which malloc(0) may do, so one byte is asked
    // for.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    Count(p);
    return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    void* p = nullptr;
    // posix_memalign refuses alignments below the size of a pointer, so a smaller one is raised: 4
    // becomes 8 on a 64-bit system.
    if (posix_memalign(&p, std::max(sizeof(void*), static_cast<std::size_t>(align)), size == 0 ? 1 : size) != 0)
        throw std::bad_alloc();
    Count(p);
    return p;
}

void Release(void* p) {
    if (p == nullptr) return;
    // The size has to be read before free, while the block is still valid. Memory from
    // posix_memalign is also given back with free, so one function serves both kinds.
    liveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

// Lowers the peak to the present level. liveBytes is not zeroed, since blocks still held will be
// subtracted when they are released.
void Rebase() { peakBytes = liveBytes.load(); }

}  // namespace

// These replace the global operators for the whole program. Each form has to go through the same
// counting functions, or a block would be added and never subtracted, or the reverse. Direct calls
// to malloc are not counted.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
// The nothrow forms must report failure as null, so the bad_alloc from Allocate is caught here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
// The size passed in is ignored; Release asks the allocator, as Count did.
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }

namespace {

using quistel::LoadingChapterConf;
using quistel::LoadingGameConf;
using quistel::TableSource;

const std::filesystem::path kShippedTables = std::filesystem::path(QUISTEL_SOURCE_RESOURCES) / "textasset";

// What LoadingCsv reads, in its order (one table twice).
const TableSource kRead[] = {
    LoadingGameConf::kProfession,      LoadingGameConf::kGlobalConst,   LoadingGameConf::kSceneExp,
    LoadingGameConf::kNormalSuite,     LoadingGameConf::kSpecialSuite,  LoadingGameConf::kSpecialSuiteById,
    LoadingGameConf::kNpcConfig,       LoadingGameConf::kSmallFurniture, LoadingGameConf::kJobConfig,
    LoadingGameConf::kEventCfg,        LoadingGameConf::kMainTskCfg,    LoadingGameConf::kNormalTskCfg,
    LoadingGameConf::kGuideCfg,        LoadingChapterConf::kChapterConfig, LoadingChapterConf::kGroupConfig,
    LoadingChapterConf::kStoryConfig,  LoadingChapterConf::kItemConfig, LoadingChapterConf::kRelationConfig,
};

std::filesystem::path FileOf(const TableSource& source) {
    return kShippedTables / (std::string(source.name) + ".csv");
}

// A table listed twice in kRead counts twice here, as it does in CountLines, so speeds per byte
// compare the same amount of text.
std::size_t BytesRead() {
    std::size_t bytes = 0;
    for (const auto& source : kRead) bytes += std::filesystem::file_size(FileOf(source));
    return bytes;
}

// The baseline: the same files read whole and their lines counted, as `wc -l` does.
std::size_t CountLines() {
    std::size_t lines = 0;
    for (const auto& source : kRead) {
        std::ifstream in(FileOf(source), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string bytes = text.str();
        lines += static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    }
    return lines;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Every table the game reads at start-up, with the lookups built from them, each round after
// a line count of the same files. Reports both speeds, their ratio, and the heap the tables
// hold afterwards and at most while they are read, per byte of table text.
void BM_LoadingGameConf(benchmark::State& state) {
    // Points the loader's group at the folder that FileOf uses, before the first load.
    quistel::ResourceLoader::Get().SetGroupDir("textasset", kShippedTables);
    const double bytes = static_cast<double>(BytesRead());
    double loading = 0;
    double counting = 0;
    std::size_t lines = 0;
    for (auto _ : state) {
        // Three time stamps split a round: start to counted is the baseline, counted to loaded the
        // tables. The count comes first, so the load usually finds the files in the system's
        // cache.
        const auto start = std::chrono::steady_clock::now();
        lines += CountLines();
        const auto counted = std::chrono::steady_clock::now();
        try {
            LoadingGameConf::Instance().LoadingCsv();
        } catch (const quistel::TableError& e) {
            state.SkipWithError(e.what());
            break;
        }
        const auto loaded = std::chrono::steady_clock::now();
        counting += Seconds(counted - start);
        loading += Seconds(loaded - counted);
        // Only the load counts as the round's time; the line count is kept out of it.
        state.SetIterationTime(Seconds(loaded - counted));
    }
    // Uses the total, so that the compiler cannot drop the counting as dead work.
    benchmark::DoNotOptimize(lines);

    // One more load, untimed, measures the heap. The tables left by the loop are dropped first, or
    // their memory would be part of the starting level.
    LoadingGameConf::Reset();
    LoadingChapterConf::Reset();
    const long long before = liveBytes.load();
    // Without this the peak would still hold the highest level of the timed rounds.
    Rebase();
    LoadingGameConf::Instance().LoadingCsv();
    // Both figures are relative to the level before the load: from 10 MB, a peak of 50 MB and 30
    // MB at the end give 40 MB at most and 20 MB kept.
    const double peak = static_cast<double>(peakBytes.load() - before);
    const double kept = static_cast<double>(liveBytes.load() - before);

    const double rounds = static_cast<double>(state.iterations());
    // Bytes over all rounds by total seconds, in millions: 2 000 000 bytes read 10 times in 0.5 s
    // give 40.
    state.counters["tables_MBps"] = bytes * rounds / loading / 1e6;
    state.counters["linecount_MBps"] = bytes * rounds / counting / 1e6;
    // Both sums cover the same rounds, so the ratio needs no scaling: 0.5 s against 0.1 s gives 5.
    state.counters["slower_than_linecount"] = loading / counting;
    state.counters["peak_heap_B_per_B"] = peak / bytes;
    state.counters["kept_heap_B_per_B"] = kept / bytes;
    state.counters["csv_bytes"] = bytes;
}
// Manual time is what makes the benchmark use the values given to SetIterationTime.
BENCHMARK(BM_LoadingGameConf)->UseManualTime()->Unit(benchmark::kMillisecond);

// Each round checks the whole folder anew, and the first report with faults ends the benchmark as
// an error, so no time is reported for faulty content.
void BM_CheckContent(benchmark::State& state) {
    for (auto _ : state) {
        const auto report = quistel::CheckContent(kShippedTables);
        benchmark::DoNotOptimize(report.faults.size());
        if (!report.Ok()) {
            state.SkipWithError("the shipped content has faults");
            break;
        }
    }
}
BENCHMARK(BM_CheckContent)->Unit(benchmark::kMillisecond);

}  // namespace
