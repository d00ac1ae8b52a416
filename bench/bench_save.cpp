// How long the save command's disk write and the boot's load take for a late-game save and
// one ten times its size, each against the plain system calls on the same bytes in the same
// run: write, fsync, rename and folder fsync for a store, open and read for a load.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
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
using Clock = std::chrono::steady_clock;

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
    const std::filesystem::path& Dir() const { return dir_; }
    std::filesystem::path File() const { return dir_ / "SaveData.json"; }

private:
    std::filesystem::path dir_;
};

// The late-game save, or the same with `chapters` chapters in all (a save of ten times the
// size has about 820).
Json SaveOf(int chapters) {
    Json save = LateGameSave();
    const Json chapter = save["Chapter"]["1"];
    for (int id = 1000; static_cast<int>(save["Chapter"].size()) < chapters; ++id)
        save["Chapter"][std::to_string(id)] = chapter;
    return save;
}

void FillCache(KeyValueFile& file, const Json& save) {
    for (auto it = save.begin(); it != save.end(); ++it) file.Set(it.key(), it.value());
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The baseline of a store: the bytes into a new file, flushed, renamed into place, folder
// flushed.
bool RawStore(const std::filesystem::path& dir, const std::string& bytes) {
    const auto temp = dir / "raw.tmp";
    const auto target = dir / "raw.json";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = ok && dirFd >= 0 && ::fsync(dirFd) == 0;
    if (dirFd >= 0) ::close(dirFd);
    return ok;
}

// The baseline of a load: the whole file read into memory, into a buffer kept from round to
// round, so the figure is the read itself and not what the allocator happens to do after the
// load beside it (a fresh 240 KB buffer each round came from mmap or not depending on the load).
std::size_t RawRead(const std::filesystem::path& file, std::string& buffer) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    buffer.resize(std::filesystem::file_size(file));
    std::size_t got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
    return got;
}

// The save command's disk part (the new "UT", dump, temporary file, fsync, backup link,
// rename, folder fsync), each round beside the baseline on the same bytes.
void BM_StoreSave(benchmark::State& state) {
    SaveFolder folder;
    KeyValueFile file(folder.File());
    FillCache(file, SaveOf(static_cast<int>(state.range(0))));
    file.StoreCache();
    double store = 0;
    double raw = 0;
    long long round = 0;
    for (auto _ : state) {
        file.Set("UT", std::to_string(1735689600 + ++round));
        const std::string bytes = KeyValueFile::Dump(file.Cache());
        const auto start = Clock::now();
        const bool stored = file.StoreCache();
        const auto between = Clock::now();
        const bool written = RawStore(folder.Dir(), bytes);
        const auto end = Clock::now();
        if (!stored || !written) state.SkipWithError("a write failed");
        store += Seconds(between - start);
        raw += Seconds(end - between);
        state.SetIterationTime(Seconds(between - start));
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(folder.File()));
    state.counters["store_ms"] = store / rounds * 1e3;
    state.counters["raw_write_ms"] = raw / rounds * 1e3;
    state.counters["times_raw"] = store / raw;
}
BENCHMARK(BM_StoreSave)->Arg(60)->Arg(820)->ArgName("chapters")->UseManualTime()->Unit(benchmark::kMillisecond);

// The boot's load (read, parse and check the whole file into the cache), each round beside a
// plain read of the same file.
void BM_CacheSave(benchmark::State& state) {
    SaveFolder folder;
    KeyValueFile file(folder.File());
    FillCache(file, SaveOf(static_cast<int>(state.range(0))));
    file.StoreCache();
    const std::size_t size = std::filesystem::file_size(folder.File());
    double load = 0;
    double raw = 0;
    std::string buffer;
    for (auto _ : state) {
        const auto start = Clock::now();
        file.CacheFile();
        const auto between = Clock::now();
        const std::size_t read = RawRead(folder.File(), buffer);
        const auto end = Clock::now();
        if (file.Cache().size() < 30 || read != size) state.SkipWithError("the save was not read");
        load += Seconds(between - start);
        raw += Seconds(end - between);
        state.SetIterationTime(Seconds(between - start));
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["file_bytes"] = static_cast<double>(size);
    state.counters["load_us"] = load / rounds * 1e6;
    state.counters["raw_read_us"] = raw / rounds * 1e6;
    state.counters["times_raw"] = load / raw;
}
BENCHMARK(BM_CacheSave)->Arg(60)->Arg(820)->ArgName("chapters")->UseManualTime()->Unit(benchmark::kMicrosecond);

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
