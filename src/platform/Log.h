#pragma once

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quistel {

// The game's one logger. Everything the game logs goes through here, so a test can attach a
// capture sink and check the exact texts.
class Log {
public:
    static spdlog::logger& Get();
    // Adds or removes an extra sink (the capture sink of tests, a log file).
    static void AddSink(std::shared_ptr<spdlog::sinks::sink> sink);
    static void RemoveSink(const std::shared_ptr<spdlog::sinks::sink>& sink);
    // Quietens the console (tests and --check-content keep their own output clean).
    static void SetConsoleLevel(spdlog::level::level_enum level);
    // Adds a file that keeps every line, written out line by line so a crash loses none. It
    // is rotated at 1 MiB and the three before it are kept beside it (quistel.1.log …), so a
    // long session never fills the disk. Nothing, and why in `error`, when it cannot be opened.
    static std::shared_ptr<spdlog::sinks::sink> OpenFile(const std::filesystem::path& file,
                                                         std::string& error);
};

// Keeps every message it receives; tests read them back.
class CaptureSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    struct Entry {
        spdlog::level::level_enum level;
        std::string text;
    };
    std::vector<Entry> Entries();
    std::vector<std::string> Texts();
    bool Contains(const std::string& text);
    void Clear();

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override {}

private:
    std::vector<Entry> entries_;
};

// Attaches a capture sink for its lifetime.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CaptureSink& Sink() { return *sink_; }
    bool Contains(const std::string& text) { return sink_->Contains(text); }
    std::vector<std::string> Texts() { return sink_->Texts(); }

private:
    std::shared_ptr<CaptureSink> sink_;
};

}  // namespace quistel
