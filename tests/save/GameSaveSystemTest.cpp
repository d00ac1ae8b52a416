/*
 * Saves a small map through GameSaveSystem in a game container of its own and reads it back, both
 * by way of an enciphered file and by way of the upload text. The file path runs from Save through
 * SecurityHelper and FileStorage to the Json folder, and Read goes the same way back. Failures
 * come back as an empty optional.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/Log.h"
#include "save/FileStorage.h"
#include "save/GameSaveSystem.h"
#include "save/SaveTestSupport.h"
#include "save/SecurityHelper.h"

namespace quistel {
namespace {

using Scores = std::map<std::string, int>;

class ObjectStoreGame : public GameContainer {
public:
    // Both registrations come before InitialiseRegistered, so the file storage is already there
    // when the save system is initialised.
    ObjectStoreGame() {
        RegisterUtility<IFileStorage>(std::make_shared<FileStorage>());
        RegisterSystem<IGameSaveSystem>(std::make_shared<GameSaveSystem>());
        InitialiseRegistered();
    }
};

class GameSaveSystemTest : public ::testing::Test {
protected:
    test::TestEnvironment env;
    ObjectStoreGame game;
    // Members are built in order of declaration: the environment, then the game, then this
    // reference into it.
    IGameSaveSystem& saves = *game.GetSystem<IGameSaveSystem>();
    const Scores scores{{"1", 3}, {"金币", 10000}};
};

TEST_F(GameSaveSystemTest, SavedObjectsAreEncipheredOnDiskAndReadBack) {
    ASSERT_TRUE(saves.Save(scores, "scores", "k1"));
    const std::string onDisk = test::ReadBytes(env.DataDir() / "Json" / "scores.txt");
    // The expected plain text is compact JSON with the keys in map order, so a change of layout or
    // key order fails here too.
    EXPECT_EQ(onDisk, SecurityHelper::Encrypt("{\"1\":3,\"金币\":10000}", "k1"));
    EXPECT_EQ(saves.Read<Scores>("scores", "k1"), scores);
}

TEST_F(GameSaveSystemTest, MissingWrongKeyAndWrongShapeGiveNothing) {
    ScopedLogCapture log;
    EXPECT_EQ(saves.Read<Scores>("absent", ""), std::nullopt);
    EXPECT_TRUE(log.Contains("文件不存在"));

    ASSERT_TRUE(saves.Save(scores, "scores", "right"));
    EXPECT_EQ(saves.Read<Scores>("scores", "wrong"), std::nullopt);
    // The key is right this time, so the text deciphers, but a JSON object cannot become a vector.
    EXPECT_EQ(saves.Read<std::vector<int>>("scores", "right"), std::nullopt);
}

TEST_F(GameSaveSystemTest, UploadTextParsesBackAndAnAbsentDownloadIsSaid) {
    auto text = saves.SaveUpload(scores, "");
    EXPECT_EQ(saves.ParseDownLoad<Scores>(text, ""), scores);
    EXPECT_EQ(saves.DecryptString(text, ""), "{\"1\":3,\"金币\":10000}");
    EXPECT_EQ(saves.DecryptString(std::nullopt, ""), std::nullopt);

    ScopedLogCapture log;
    EXPECT_EQ(saves.ParseDownLoad<Scores>(std::nullopt, ""), std::nullopt);
    EXPECT_TRUE(log.Contains("云存档数据不存在"));
    EXPECT_EQ(saves.ParseDownLoad<Scores>(std::string("not cipher"), ""), std::nullopt);
}

TEST_F(GameSaveSystemTest, DeleteFileRemovesTheObject) {
    ASSERT_TRUE(saves.Save(scores, "scores", ""));
    EXPECT_TRUE(saves.DeleteFile("scores"));
    EXPECT_EQ(saves.Read<Scores>("scores", ""), std::nullopt);
}

}  // namespace
}  // namespace quistel
