/*
 * Drives the log file through its sink with real files: a long run of debug lines must rotate
 * within a fixed total size, and a path that cannot be opened must come back as an empty result
 * with a reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Log.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Debug lines stay off the console, so a long session can be played out here quietly.
TEST(LogFile, KeepsEveryLineAndNeverGrowsPastFourMebibytes) {
    const auto dir = test::MakeTempDir("quistel-log");
    const auto file = dir / "quistel.log";
    std::string error;
    auto sink = Log::OpenFile(file, error);
    ASSERT_TRUE(sink) << error;
    ScopedLogCapture capture;

    Log::Get().debug("第一行");
    // File output may be buffered, so it is flushed before the file is read back.
    Log::Get().flush();
    EXPECT_NE(FileText(file).find("第一行"), std::string::npos);
    EXPECT_TRUE(capture.Contains("第一行"));

    const std::string filler(200, 'x');
    // Over 200 bytes times 30000 lines is more than 6 MB, enough to pass 4 MiB and force the
    // oldest text out.
    for (int i = 0; i < 30000; ++i) Log::Get().debug("{} {}", i, filler);
    Log::Get().debug("最后一行");
    Log::RemoveSink(sink);

    EXPECT_NE(FileText(file).find("最后一行"), std::string::npos);
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_LE(entry.file_size(), 1024u * 1024u) << entry.path();
        total += entry.file_size();
    }
    // The current file plus three older ones, 1 MiB each at most, make up the 4 MiB limit.
    EXPECT_TRUE(fs::exists(dir / "quistel.3.log"));
    EXPECT_FALSE(fs::exists(dir / "quistel.4.log"));
    EXPECT_LE(total, 4u * 1024u * 1024u);
    fs::remove_all(dir);
}

TEST(LogFile, AFileThatCannotBeOpenedSaysWhy) {
    const auto dir = test::MakeTempDir("quistel-log");
    std::ofstream(dir / "file") << "";
    std::string error;
    EXPECT_FALSE(Log::OpenFile(dir / "file" / "quistel.log", error));
    EXPECT_NE(error.find((dir / "file" / "quistel.log").string()), std::string::npos) << error;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace quistel
