/*
 * Boots the game on the fixture tables for each test, and can save and boot it again on the same
 * data folder.
 */
#include "support/GameFixture.h"

#include "config/CsvController.h"
#include "config/LoadingGameConf.h"
#include "engine/ResourceLoader.h"
#include "save/KeyValueFile.h"
#include "save/SaveDataCommand.h"

namespace quistel::test {

void GameFixture::SetUp() {
    ResourceLoader::Get().SetGroupDir("textasset", QUISTEL_TEST_FIXTURES "/player");
    LoadingGameConf::Instance().sceneExpDict = CsvController::LoadCsvData<SceneExp>("HouseLv", false, false);
    Boot();
}

void GameFixture::TearDown() {
    QuistelGame::Reset();
    KeyValueFile::ResetDefault();
    // The table lives in a singleton, so it would otherwise carry over into the next test.
    LoadingGameConf::Instance().sceneExpDict.clear();
    ResourceLoader::Get().ClearGroupDirs();
}

void GameFixture::Boot() {
    // Game and store are both dropped before the save file is read.
    QuistelGame::Reset();
    KeyValueFile::ResetDefault();
    KeyValueFile::Default().CacheFile();
    QuistelGame::InitData();
}

void GameFixture::Restart() {
    Game().SendCommand(SaveDataCommand(NetStatus::Offline));
    Boot();
}

}  // namespace quistel::test
