#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quistel
