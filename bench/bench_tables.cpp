#include <benchmark/benchmark.h>

#include <filesystem>

#include "config/LoadingGameConf.h"
#include "config/TableError.h"
#include "engine/ResourceLoader.h"
#include "story/ContentChecker.h"

namespace {

const std::filesystem::path kShippedTables = std::filesystem::path(QUISTEL_SOURCE_RESOURCES) / "textasset";

// Every table the game reads at start-up, with the lookups built from them.
void BM_LoadingGameConf(benchmark::State& state) {
    quistel::ResourceLoader::Get().SetGroupDir("textasset", kShippedTables);
    for (auto _ : state) {
        try {
            quistel::LoadingGameConf::Instance().LoadingCsv();
        } catch (const quistel::TableError& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}
BENCHMARK(BM_LoadingGameConf)->Unit(benchmark::kMillisecond);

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
