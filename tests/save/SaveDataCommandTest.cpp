/*
 * Sends SaveDataCommand and checks both halves of its work: the save written to disk, and the
 * upload that may follow. The clock is fixed so that the "UT" in the file is known, and a hook
 * takes the place of the uploader and records what it is given. An upload needs online status, an
 * account, cloud saving switched on and an earlier comparison with the cloud. Once stored, the
 * uploaded version is written to the file as "SyncUT".
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "progress/TheGameUtils.h"
#include "save/AccountIdentity.h"
#include "save/CloudArchiveUploader.h"
#include "save/SaveDataCommand.h"
#include "save/SaveTestSupport.h"

namespace quistel {
namespace {

using Json = KeyValueFile::Json;

// Holds copies of the hook's arguments, so they can be checked after the command has finished.
struct Upload {
    AccountIdentity identity;
    std::string archive;
    std::int64_t version;
};

class SaveDataCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This value becomes "UT" in the file and the version of the upload, as the tests expect
        // them to match.
        folder.env.Clock().SetUnixSeconds(1'700'000'321);
        // The hook reports Stored before it returns, so the sync point is already recorded when
        // SendCommand comes back and no test has to wait.
        CloudArchiveUploader::SetHook([this](const AccountIdentity& id, const std::string& archive,
                                             std::int64_t version, CloudArchiveUploader::Done done) {
            uploads.push_back({id, archive, version});
            done(UploadResult::Stored);
        });
    }
    // The hook captures this fixture and the settings are static, so they are put back here; a
    // later test would otherwise call into a destroyed object or inherit the account.
    void TearDown() override {
        CloudArchiveUploader::SetHook({});
        CloudArchiveUploader::Reset();
        AccountIdentitySource::SetProvider({});
        TheGameUtils::IS_CLOUD_ARCHIVE = 1;
    }
    // An account whose save the login compared with the cloud.
    void LogIn() {
        AccountIdentitySource::SetProvider([] {
            return AccountIdentity{1'690'000'000, 4242, "pwd"};
        });
        // The id has to match the account above. Having an account is not enough for an upload:
        // the uploader also wants the comparison marked as done.
        CloudArchiveUploader::Verified(4242, 0);
    }

    test::SaveFolder folder;
    test::StorageOnlyGame game;
    std::vector<Upload> uploads;
};

TEST_F(SaveDataCommandTest, TheFirstSaveCreatesTheFileWithTheTimeAndEverySavedValue) {
    auto* storage = game.GetUtility<IStorage>();
    ASSERT_FALSE(KeyValueFile::Default().Exists());
    // Before the file exists a load gives the caller's default, and loading does not create the
    // file.
    EXPECT_EQ(storage->Load<int>("Money", 9), 9);
    storage->Save("Money", 50);

    ScopedLogCapture log;
    game.SendCommand(SaveDataCommand(NetStatus::Offline));

    auto onDisk = Json::parse(test::ReadBytes(folder.SavePath()));
    EXPECT_EQ(onDisk["UT"], "1700000321");
    EXPECT_EQ(onDisk["Money"], 50);
    EXPECT_TRUE(log.Contains("保存存档到本地: 1700000321"));
}

// One row of the upload table. An unset cloudSetting leaves IS_CLOUD_ARCHIVE to decide; when it is
// set it takes precedence, so a row with the switch at 0 and the setting true does upload.
struct UploadCase {
    const char* name;
    bool loggedIn;
    NetStatus status;
    int cloudArchive;
    bool uploads;
    const char* why = "";  // what the log says when nothing goes up online
    std::optional<bool> cloudSetting = std::nullopt;
    bool compared = true;
};

void PrintTo(const UploadCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveDataUploadTest : public SaveDataCommandTest,
                           public ::testing::WithParamInterface<UploadCase> {};

// The file is checked before the upload branch because the local write must happen in every row,
// whatever keeps the upload back.
TEST_P(SaveDataUploadTest, WritesTheFileAlwaysAndUploadsOnlyOnlineWithAnAccount) {
    const auto& c = GetParam();
    if (c.loggedIn) LogIn();
    // Comes after LogIn, which marks the comparison as done. Resetting first would have no effect
    // on the row that needs it undone.
    if (!c.compared) CloudArchiveUploader::Reset();
    TheGameUtils::IS_CLOUD_ARCHIVE = c.cloudArchive;
    if (c.cloudSetting) AppEnvironment::Get().settings.Set("/cloud/enabled", *c.cloudSetting);
    // Text outside ASCII has to survive both layers of JSON encoding in the archive.
    game.GetUtility<IStorage>()->Save("Skin", std::string("皮肤"));

    ScopedLogCapture log;
    game.SendCommand(SaveDataCommand(c.status));

    Json onDisk = Json::parse(test::ReadBytes(folder.SavePath()));
    EXPECT_EQ(onDisk["UT"], "1700000321");
    EXPECT_TRUE(log.Contains("保存存档到本地: 1700000321"));
    if (!c.uploads) {
        EXPECT_TRUE(uploads.empty());
        EXPECT_TRUE(log.Contains(c.why)) << c.why;
        return;
    }
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].identity.UID, 4242);
    EXPECT_EQ(uploads[0].version, 1'700'000'321);
    EXPECT_TRUE(log.Contains("存档上传到云端: 1700000321"));
    // The archive is the file as written; once stored, the file records it as its sync point.
    EXPECT_EQ(onDisk["SyncUT"], "1700000321");
    // The archive was built before the upload was confirmed, so it has no "SyncUT". The key is
    // removed from the disk copy to make the two comparable.
    onDisk.erase("SyncUT");
    auto archive = Json::parse(uploads[0].archive);
    EXPECT_EQ(Json::parse(archive.at("GameData").get<std::string>()), onDisk);
}

// Each blocked online row fails a single condition, so its log text shows which check stopped it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDataUploadTest,
    ::testing::Values(
        UploadCase{"OnlineWithAccount", true, NetStatus::Online, 1, true},
        UploadCase{"OfflineWithAccount", true, NetStatus::Offline, 1, false},
        UploadCase{"OnlineWithoutAccount", false, NetStatus::Online, 1, false, "还没有登录的账号"},
        UploadCase{"OfflineWithoutAccount", false, NetStatus::Offline, 1, false},
        UploadCase{"OnlineCloudSwitchedOff", true, NetStatus::Online, 0, false, "云存档已关闭"},
        UploadCase{"OnlineCloudOffInTheSettings", true, NetStatus::Online, 1, false,
                   "云存档已关闭", false},
        UploadCase{"OnlineCloudOnInTheSettings", true, NetStatus::Online, 0, true, "", true},
        UploadCase{"OnlineNotComparedThisRun", true, NetStatus::Online, 1, false,
                   "还没有与云端对比过", std::nullopt, false}),
    [](const auto& param) { return std::string(param.param.name); });

// A version that never reached the disk must not reach the cloud either. The first save goes
// through offline, which leaves a good file to compare with and no upload on record.
TEST_F(SaveDataCommandTest, AFailedWriteUploadsNothing) {
    LogIn();
    game.GetUtility<IStorage>()->Save("Money", 1);
    game.SendCommand(SaveDataCommand(NetStatus::Offline));
    const std::string before = test::ReadBytes(folder.SavePath());

    // Moves the time from 1700000321 to 1700000381, so a write that did get through would change
    // "UT" and show up in the byte comparison.
    folder.env.Clock().Advance(60);
    // Stands for a full disk: the writer reports failure and sets errno, as a failed system call
    // would.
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
    // The account and the comparison stay in place, so the missing hook is the only obstacle. The
    // local file still has to be written.
    CloudArchiveUploader::SetHook({});
    ScopedLogCapture log;
    game.SendCommand(SaveDataCommand(NetStatus::Online));
    EXPECT_TRUE(KeyValueFile::Default().Exists());
    EXPECT_TRUE(log.Contains("云存档上传未接入"));
}

// 2200000000 is above 2147483647, the largest signed 32-bit value. Squeezed into 32 bits it would
// turn into -2094967296, and the cloud version would look older than any real save.
TEST_F(SaveDataCommandTest, SavesBeyond2038GoUpWithTheirWholeVersion) {
    LogIn();
    folder.env.Clock().SetUnixSeconds(2'200'000'000);
    ScopedLogCapture log;
    game.SendCommand(SaveDataCommand(NetStatus::Online));
    EXPECT_EQ(Json::parse(test::ReadBytes(folder.SavePath()))["UT"], "2200000000");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].version, 2'200'000'000);
}

// The callback has to run for saves that send nothing as well, so a caller can rely on an answer.
// Without an account, and then offline, the result is NotSent; only the third save is Stored.
TEST_F(SaveDataCommandTest, TheCallerLearnsHowTheUploadEndedAndAStoredVersionBecomesTheSyncPoint) {
    std::vector<UploadResult> results;
    const auto save = [&](NetStatus status) {
        game.SendCommand(SaveDataCommand(status, [&results](UploadResult r) { results.push_back(r); }));
    };
    save(NetStatus::Online);
    LogIn();
    save(NetStatus::Offline);
    save(NetStatus::Online);
    EXPECT_EQ(results, (std::vector<UploadResult>{UploadResult::NotSent, UploadResult::NotSent,
                                                   UploadResult::Stored}));
    ASSERT_EQ(uploads.size(), 1u);
    const auto onDisk = Json::parse(test::ReadBytes(folder.SavePath()));
    EXPECT_EQ(onDisk["SyncUT"], std::to_string(uploads[0].version));
    EXPECT_EQ(onDisk["UT"], std::to_string(uploads[0].version));
    // The sync point has to be in the live instance as well as in the file, so that both agree
    // without a reload.
    EXPECT_EQ(KeyValueFile::Default().Get("SyncUT"), onDisk["SyncUT"]);
}

}  // namespace
}  // namespace quistel
