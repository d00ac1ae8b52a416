#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/Log.h"
#include "progress/TheGameUtils.h"
#include "save/AccountIdentity.h"
#include "save/CloudArchiveUploader.h"
#include "save/SaveDataCommand.h"
#include "save/SaveTestSupport.h"

namespace quistel {
namespace {

using Json = KeyValueFile::Json;

struct Upload {
    AccountIdentity identity;
    std::string archive;
    int version;
};

class SaveDataCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.env.Clock().SetUnixSeconds(1'700'000'321);
        CloudArchiveUploader::SetHook(
            [this](const AccountIdentity& id, const std::string& archive, int version) {
                uploads.push_back({id, archive, version});
            });
    }
    void TearDown() override {
        CloudArchiveUploader::SetHook({});
        AccountIdentitySource::SetProvider({});
        TheGameUtils::IS_CLOUD_ARCHIVE = 1;
    }
    void LogIn() {
        AccountIdentitySource::SetProvider([] {
            return AccountIdentity{1'690'000'000, 4242, "pwd"};
        });
    }

    test::SaveFolder folder;
    test::StorageOnlyGame game;
    std::vector<Upload> uploads;
};

TEST_F(SaveDataCommandTest, TheFirstSaveCreatesTheFileWithTheTimeAndEverySavedValue) {
    auto* storage = game.GetUtility<IStorage>();
    ASSERT_FALSE(KeyValueFile::Default().Exists());
    EXPECT_EQ(storage->Load<int>("Money", 9), 9);
    storage->Save("Money", 50);

    ScopedLogCapture log;
    game.SendCommand(SaveDataCommand(NetStatus::Offline));

    auto onDisk = Json::parse(test::ReadBytes(folder.SavePath()));
    EXPECT_EQ(onDisk["UT"], "1700000321");
    EXPECT_EQ(onDisk["Money"], 50);
    EXPECT_TRUE(log.Contains("保存存档到本地: 1700000321"));
}

struct UploadCase {
    const char* name;
    bool loggedIn;
    NetStatus status;
    int cloudArchive;
    bool uploads;
};

void PrintTo(const UploadCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveDataUploadTest : public SaveDataCommandTest,
                           public ::testing::WithParamInterface<UploadCase> {};

TEST_P(SaveDataUploadTest, WritesTheFileAlwaysAndUploadsOnlyOnlineWithAnAccount) {
    const auto& c = GetParam();
    if (c.loggedIn) LogIn();
    TheGameUtils::IS_CLOUD_ARCHIVE = c.cloudArchive;
    game.GetUtility<IStorage>()->Save("Skin", std::string("皮肤"));

    ScopedLogCapture log;
    game.SendCommand(SaveDataCommand(c.status));

    const std::string raw = test::ReadBytes(folder.SavePath());
    EXPECT_EQ(Json::parse(raw)["UT"], "1700000321");
    EXPECT_TRUE(log.Contains("保存存档到本地: 1700000321"));
    if (!c.uploads) {
        EXPECT_TRUE(uploads.empty());
        EXPECT_FALSE(log.Contains("存档上传到云端"));
        return;
    }
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].identity.UID, 4242);
    EXPECT_EQ(uploads[0].version, 1'700'000'321);
    auto archive = Json::parse(uploads[0].archive);
    EXPECT_EQ(archive, Json({{"GameData", raw}}));
    EXPECT_TRUE(log.Contains("存档上传到云端: 1700000321"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDataUploadTest,
    ::testing::Values(UploadCase{"OnlineWithAccount", true, NetStatus::Online, 1, true},
                      UploadCase{"OfflineWithAccount", true, NetStatus::Offline, 1, false},
                      UploadCase{"OnlineWithoutAccount", false, NetStatus::Online, 1, false},
                      UploadCase{"OfflineWithoutAccount", false, NetStatus::Offline, 1, false},
                      UploadCase{"OnlineCloudSwitchedOff", true, NetStatus::Online, 0, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SaveDataCommandTest, AFailedWriteUploadsNothing) {
    LogIn();
    game.GetUtility<IStorage>()->Save("Money", 1);
    game.SendCommand(SaveDataCommand(NetStatus::Offline));
    const std::string before = test::ReadBytes(folder.SavePath());

    folder.env.Clock().Advance(60);
    KeyValueFile::Default().SetWriter([](int, std::string_view) {
        errno = ENOSPC;
        return false;
    });
    ScopedLogCapture log;
    game.SendCommand(SaveDataCommand(NetStatus::Online));

    EXPECT_EQ(test::ReadBytes(folder.SavePath()), before);
    EXPECT_TRUE(uploads.empty());
    EXPECT_FALSE(log.Contains("保存存档到本地"));
}

TEST_F(SaveDataCommandTest, WithoutAnUploaderTheUploadIsSkippedAndSaid) {
    LogIn();
    CloudArchiveUploader::SetHook({});
    ScopedLogCapture log;
    game.SendCommand(SaveDataCommand(NetStatus::Online));
    EXPECT_TRUE(KeyValueFile::Default().Exists());
    EXPECT_TRUE(log.Contains("云存档上传未接入"));
}

}  // namespace
}  // namespace quistel
