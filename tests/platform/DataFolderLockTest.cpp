#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/DataFolderLock.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

namespace fs = std::filesystem;

class DataFolderLockTest : public ::testing::Test {
  protected:
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_ = test::MakeTempDir("quistel-lock");
};

TEST_F(DataFolderLockTest, OneSessionAtATimeHoldsAFolder) {
    const auto folder = root_ / "new" / "data";
    std::string error;
    auto first = DataFolderLock::Acquire(folder, error);
    ASSERT_TRUE(first) << error;
    EXPECT_TRUE(fs::is_directory(folder));

    auto second = DataFolderLock::Acquire(folder / ".", error);
    EXPECT_FALSE(second);
    EXPECT_NE(error.find((folder / ".").string()), std::string::npos) << error;
    EXPECT_NE(error.find("in use"), std::string::npos) << error;

    first.reset();
    error.clear();
    EXPECT_TRUE(DataFolderLock::Acquire(folder, error)) << error;
}

TEST_F(DataFolderLockTest, AFolderThatCannotBeMadeOrIsAFileIsRefusedWithItsReason) {
    std::ofstream(root_ / "file") << "not a folder";
    struct Case {
        fs::path folder;
        const char* reason;
    };
    const Case cases[] = {
        {root_ / "file" / "data", "Not a directory"},
        {root_ / "file", "not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string());
        std::string error;
        EXPECT_FALSE(DataFolderLock::Acquire(c.folder, error));
        EXPECT_NE(error.find(c.folder.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_EQ(std::ifstream(root_ / "file").rdbuf()->sgetc(), 'n');
}

// Acquire as a player without the test's rights (root may write any file), in a child
// process: 0 when it took the folder, 1 when another session holds it, 2 for any other
// refusal (written on stderr).
int AcquireAsPlainPlayer(const fs::path& folder) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        std::string error;
        const bool taken = DataFolderLock::Acquire(folder, error) != nullptr;
        if (taken) ::_exit(0);
        std::fprintf(stderr, "%s\n", error.c_str());
        ::_exit(error.find("in use") != std::string::npos ? 1 : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A lock file the player may not write (left by a session run as another user, or with its
// write bit taken off) must not lock the player out of a folder they can write, and must
// still keep a second session away.
TEST_F(DataFolderLockTest, ALockFileThePlayerMayNotWriteStillLocks) {
    ::chmod(root_.c_str(), 0755);
    const auto folder = root_ / "data";
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0777);
    std::ofstream(folder / DataFolderLock::kFileName) << "";
    ::chmod((folder / DataFolderLock::kFileName).c_str(), 0444);

    EXPECT_EQ(AcquireAsPlainPlayer(folder), 0) << "a free folder is taken";
    std::string error;
    auto held = DataFolderLock::Acquire(folder, error);
    ASSERT_TRUE(held) << error;
    EXPECT_EQ(AcquireAsPlainPlayer(folder), 1) << "a held folder is refused";
}

}  // namespace
}  // namespace quistel
