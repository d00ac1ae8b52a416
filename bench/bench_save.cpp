// How long the save command's disk write and the boot's load take for a late-game save.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Log.h"
#include "LateGameSave.h"
#include "save/KeyValueFile.h"

namespace quistel {
namespace {

using bench::Json;
using bench::LateGameSave;

class SaveFolder {
public:
    SaveFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quistel-bench-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        Log::SetConsoleLevel(spdlog::level::warn);
    }
    ~SaveFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;
    std::filesystem::path File() const { return dir_ / "SaveData.json"; }

private:
    std::filesystem::path dir_;
};

void FillCache(KeyValueFile& file, const Json& save) {
    for (auto it = save.begin(); it != save.end(); ++it) file.Set(it.key(), it.value());
}

// The save command's disk part: dump, temporary file, fsync, backup link, rename, folder fsync.
void BM_StoreLateGameSave(benchmark::State& state) {
    SaveFolder folder;
    KeyValueFile file(folder.File());
    FillCache(file, LateGameSave());
    file.StoreCache();
    for (auto _ : state) {
        if (!file.StoreCache()) state.SkipWithError("store failed");
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(folder.File()));
}
BENCHMARK(BM_StoreLateGameSave)->Unit(benchmark::kMillisecond);

// The boot's load: read and parse the whole file into the cache.
void BM_CacheLateGameSave(benchmark::State& state) {
    SaveFolder folder;
    KeyValueFile file(folder.File());
    FillCache(file, LateGameSave());
    file.StoreCache();
    for (auto _ : state) {
        file.CacheFile();
        benchmark::DoNotOptimize(file.Cache().size());
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(folder.File()));
}
BENCHMARK(BM_CacheLateGameSave)->Unit(benchmark::kMicrosecond);

// The text alone, without the disk: what the upload wraps.
void BM_DumpLateGameSave(benchmark::State& state) {
    const Json save = LateGameSave();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = KeyValueFile::Dump(save);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["text_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DumpLateGameSave)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quistel
