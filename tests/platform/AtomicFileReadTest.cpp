/*
 * AtomicFile::ReadAll is held to all or nothing: it gives the file's full bytes, or an empty
 * optional with a message in error. One test writes files of chosen sizes around the limit. The
 * other reads a system file that reports size 0, where only the bytes really read can decide when
 * the limit is passed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/AtomicFile.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

// Reads to the end of the stream without asking for the size, which makes it a fair measure for
// files that report 0.
std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct SizeCase {
    const char* name;
    std::size_t bytes;
    std::size_t maxBytes;
    bool read;
};

class AtomicFileReadTest : public ::testing::TestWithParam<SizeCase> {
protected:
    test::TestEnvironment env;
};

TEST_P(AtomicFileReadTest, ReadsWholeFilesUpToTheLimit) {
    const SizeCase& c = GetParam();
    const auto file = env.DataDir() / "file.bin";
    std::string bytes(c.bytes, '\0');
    // A changing pattern shows lost or misplaced bytes that a file of equal bytes would hide.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before it is read.
    std::ofstream(file, std::ios::binary) << bytes;

    std::string error;
    const auto text = AtomicFile::ReadAll(file, error, c.maxBytes);
    if (c.read) {
        ASSERT_TRUE(text.has_value()) << error;
        EXPECT_EQ(*text, bytes);
        EXPECT_TRUE(error.empty());
    } else {
        EXPECT_FALSE(text.has_value());
        EXPECT_NE(error.find("is larger than"), std::string::npos) << error;
    }
}

// The limit is inclusive: 16 bytes pass a limit of 16 and 17 do not. The large file has 300,000
// bytes under a limit of 1,048,576.
INSTANTIATE_TEST_SUITE_P(Sizes, AtomicFileReadTest,
                         ::testing::Values(SizeCase{"Empty", 0, 16, true}, SizeCase{"Small", 5, 16, true},
                                           SizeCase{"AtTheLimit", 16, 16, true},
                                           SizeCase{"OverTheLimit", 17, 16, false},
                                           SizeCase{"Large", 300'000, 1u << 20, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// A file whose size says nothing of its bytes (as the system's own files tell 0) is read
// whole as it grows, and refused once it passes the limit.
TEST(AtomicFileGrowingReadTest, ReadsPastTheSizeTheFileTold) {
    const std::filesystem::path file = "/proc/self/cmdline";
    const std::string bytes = Slurp(file);
    // More than 4 bytes are needed for the limit of 4 below to be passed.
    ASSERT_GT(bytes.size(), 4u);
    // Confirms the premise: were a real size reported, this test would not reach the case it is
    // for.
    ASSERT_EQ(std::filesystem::file_size(file), 0u);

    std::string error;
    const auto text = AtomicFile::ReadAll(file, error);
    ASSERT_TRUE(text.has_value()) << error;
    EXPECT_EQ(*text, bytes);

    // The told size of 0 is within the limit, so this refusal must come from counting while
    // reading.
    EXPECT_FALSE(AtomicFile::ReadAll(file, error, 4).has_value());
    EXPECT_NE(error.find("is larger than"), std::string::npos) << error;
}

}  // namespace
}  // namespace quistel
