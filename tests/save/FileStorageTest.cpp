/*
 * Runs FileStorage against a real data folder and checks each result on disk as well as through
 * the class. A name given to SaveString becomes a .txt file in the Json folder, which LoadString
 * and DeleteFile then find by the same name. Names that are not plain file names must fail in all
 * three calls.
 */
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "save/FileStorage.h"
#include "save/SaveTestSupport.h"

namespace quistel {
namespace {

class FileStorageTest : public ::testing::Test {
protected:
    test::TestEnvironment env;
    FileStorage files;
};

TEST_F(FileStorageTest, TextRoundTripsThroughItsFileInTheJsonFolder) {
    // The explicit length of 10 keeps the zero byte and the six letters after it; a plain literal
    // would end at "nul".
    const std::string texts[] = {"", "plain", "存档：金币 10000\n第二行",
                                 std::string("nul\0inside", 10)};
    for (const auto& text : texts) {
        ASSERT_TRUE(files.SaveString(text, "archive"));
        EXPECT_EQ(test::ReadBytes(env.DataDir() / "Json" / "archive.txt"), text);
        EXPECT_EQ(files.LoadString("archive"), text);
    }
}

TEST_F(FileStorageTest, AMissingFileSaysSoAndGivesNothing) {
    ScopedLogCapture log;
    EXPECT_EQ(files.LoadString("never-written"), std::nullopt);
    EXPECT_TRUE(log.Contains("文件不存在"));
}

TEST_F(FileStorageTest, DeleteRemovesTheFileAndToleratesAMissingOne) {
    ASSERT_TRUE(files.SaveString("x", "gone"));
    EXPECT_TRUE(files.DeleteFile("gone"));
    EXPECT_FALSE(std::filesystem::exists(env.DataDir() / "Json" / "gone.txt"));
    EXPECT_TRUE(files.DeleteFile("gone"));
}

TEST_F(FileStorageTest, NamesThatWouldLeaveTheFolderAreRefused) {
    // The file sits one level above the Json folder, just where "../victim" plus .txt would land,
    // so a name let through would overwrite or delete it.
    test::WriteBytes(env.DataDir() / "victim.txt", "keep");
    const std::string names[] = {"../victim",           "..", "a/b", "/tmp/x", "a\\b", "",
                                 std::string("a\0b", 3)};
    for (const auto& name : names) {
        EXPECT_FALSE(files.SaveString("overwritten", name)) << name;
        EXPECT_EQ(files.LoadString(name), std::nullopt) << name;
        EXPECT_FALSE(files.DeleteFile(name)) << name;
    }
    EXPECT_EQ(test::ReadBytes(env.DataDir() / "victim.txt"), "keep");
}

}  // namespace
}  // namespace quistel
