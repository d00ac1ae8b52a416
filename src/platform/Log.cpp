/*
 * Sends each log line from one logger through a distributing sink to the console and to whatever
 * other sinks are attached at that moment. The logger lets every level through, so each sink's own
 * level decides what it shows. Sinks can come and go while the game logs, because the logger
 * itself is never rebuilt. Captured messages stay in memory behind the capture sink's mutex and
 * are handed out as copies.
 */
#include "platform/Log.h"

#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace quistel {

namespace {

constexpr std::size_t kFileBytes = 1024 * 1024;
// Together with the live file this caps the log at about 4 x 1 MiB = 4 MiB.
constexpr std::size_t kOldFiles = 3;

struct LogState {
    std::shared_ptr<spdlog::sinks::dist_sink_mt> dist = std::make_shared<spdlog::sinks::dist_sink_mt>();
    std::shared_ptr<spdlog::sinks::sink> console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    std::shared_ptr<spdlog::logger> logger;

    LogState() {
        console->set_level(spdlog::level::info);
        console->set_pattern("[%H:%M:%S] [%^%l%$] %v");
        dist->add_sink(console);
        logger = std::make_shared<spdlog::logger>("quistel", dist);
        // Trace here lets debug lines reach a file or capture sink even though the console, at
        // info, drops them.
        logger->set_level(spdlog::level::trace);
        logger->flush_on(spdlog::level::trace);
    }
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

spdlog::logger& Log::Get() { return *State().logger; }

void Log::AddSink(std::shared_ptr<spdlog::sinks::sink> sink) { State().dist->add_sink(std::move(sink)); }

void Log::RemoveSink(const std::shared_ptr<spdlog::sinks::sink>& sink) { State().dist->remove_sink(sink); }

void Log::SetConsoleLevel(spdlog::level::level_enum level) { State().console->set_level(level); }

std::shared_ptr<spdlog::sinks::sink> Log::OpenFile(const std::filesystem::path& file,
                                                   std::string& error) {
    try {
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(),
                                                                           kFileBytes, kOldFiles);
        // Set before the sink is attached, so that no line is written in the default format.
        sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        AddSink(sink);
        return sink;
    } catch (const spdlog::spdlog_ex& e) {
        error = "cannot open the log file " + file.string() + ": " + e.what();
        return nullptr;
    }
}

std::vector<CaptureSink::Entry> CaptureSink::Entries() {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<std::string> CaptureSink::Texts() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& e : entries_) out.push_back(e.text);
    return out;
}

bool CaptureSink::Contains(const std::string& text) {
    std::lock_guard lock(mutex_);
    for (auto& e : entries_)
        if (e.text.find(text) != std::string::npos) return true;
    return false;
}

void CaptureSink::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

// base_sink calls this with mutex_ already held, so locking it again here would deadlock. The
// payload is only a view into the message, hence the copy.
void CaptureSink::sink_it_(const spdlog::details::log_msg& msg) {
    entries_.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
}

ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CaptureSink>()) { Log::AddSink(sink_); }

ScopedLogCapture::~ScopedLogCapture() { Log::RemoveSink(sink_); }

}  // namespace quistel
