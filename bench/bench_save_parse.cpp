// How the boot's load grows with a map of many keys: reading a save must stay linear in its
// size, however many members one map holds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/OrderedMap.h"
#include "base/OrderedMapJson.h"
#include "platform/Log.h"
#include "save/KeyValueFile.h"
#include "save/SaveDocument.h"

namespace quistel {
namespace {

// The text of a save whose "NpcDict" holds `keys` members, laid out as the game writes it.
std::string SaveText(std::int64_t keys) {
    std::string text = "{\n  \"Version\": 100,\n  \"NpcDict\": {";
    for (std::int64_t i = 1; i <= keys; ++i)
        text += (i == 1 ? "\n    \"" : ",\n    \"") + std::to_string(i) + "\": 1";
    return text + "\n  }\n}\n";
}

// The text alone: the reader every copy of a save goes through.
void BM_ParseSaveWithKeys(benchmark::State& state) {
    const std::string text = SaveText(state.range(0));
    for (auto _ : state) {
        std::string reason;
        auto parsed = SaveDocument::Parse(text, reason);
        if (!parsed) state.SkipWithError(reason.c_str());
        benchmark::DoNotOptimize(parsed);
    }
    state.SetComplexityN(state.range(0));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseSaveWithKeys)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The boot's load from the disk: read, parse and check the whole file into the cache.
void BM_CacheSaveWithKeys(benchmark::State& state) {
    Log::SetConsoleLevel(spdlog::level::warn);
    std::string pattern = (std::filesystem::temp_directory_path() / "quistel-bench-XXXXXX").string();
    const std::filesystem::path dir = ::mkdtemp(pattern.data());
    const auto path = dir / "SaveData.json";
    std::ofstream(path, std::ios::binary) << SaveText(state.range(0));
    KeyValueFile file(path);
    for (auto _ : state) {
        file.CacheFile();
        if (file.Cache().size() != 2) state.SkipWithError("the save was not read");
    }
    state.SetComplexityN(state.range(0));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_CacheSaveWithKeys)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The other way: a model's map of many keys turned into the save's JSON, as every save does.
void BM_WriteMapWithKeys(benchmark::State& state) {
    OrderedMap<std::string, int> map;
    for (std::int64_t i = 1; i <= state.range(0); ++i) map.insert(std::to_string(i), 1);
    for (auto _ : state) {
        nlohmann::ordered_json json = map;
        benchmark::DoNotOptimize(json);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteMapWithKeys)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace quistel
