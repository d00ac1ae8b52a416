#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "arch/GameContainer.h"
#include "net/LoadingCloudDataCommand.h"
#include "net/NetTestSupport.h"
#include "net/ArchiveVersion.h"
#include "net/NetUtilsEx.h"
#include "net/TestHttpServer.h"
#include "net/quistel.pb.h"
#include "platform/AppEnvironment.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "save/CloudArchiveUploader.h"
#include "save/KeyValueFile.h"
#include "save/SaveTestSupport.h"

namespace quistel {
namespace {

using Json = KeyValueFile::Json;
using Answer = test::TestHttpServer::Answer;

constexpr int kLocalMoney = 111;
constexpr int kRemoteMoney = 222;
// The computer's clock at the comparison: behind every version of the cases.
constexpr std::int64_t kClock = 1500;

Json Save(std::int64_t ut, int money, std::optional<std::int64_t> syncPoint = std::nullopt) {
    Json save{{"Version", 100}, {"UT", std::to_string(ut)}, {"Money", money}};
    if (syncPoint) save["SyncUT"] = std::to_string(*syncPoint);
    return save;
}

std::string ArchiveText(const std::string& gameData) {
    return Json{{"GameData", gameData}}.dump();
}

Answer ArchiveAnswer(int code, std::int64_t version, const std::string& archive = {}) {
    quistel::Archive answer;
    answer.set_code(code);
    ArchiveVersion::Set(answer, version);
    answer.set_archive(archive);
    return {200, answer.SerializeAsString(), 0};
}

Answer Stored() {
    quistel::RCode answer;
    answer.set_code(1);
    return {200, answer.SerializeAsString(), 0};
}

struct Local {
    std::int64_t ut;
    std::optional<std::int64_t> syncPoint;
};

// What the save file holds afterwards.
struct Outcome {
    int money;  // 0: the file holds only "Version"
    std::int64_t ut;
    std::optional<std::int64_t> syncPoint;
};

struct CloudCase {
    const char* name;
    std::optional<Local> local;  // nullopt: no local file
    Answer version;
    std::optional<Answer> archive;  // what "get-archive" answers, when it is asked
    Outcome file;
    bool uploads;    // uploads on afterwards
    bool downloads;  // "get-archive" was asked
    std::optional<std::int64_t> uploaded = std::nullopt;  // the version sent up at once
    bool keepsLocalCopy = false;                           // a dated copy of the replaced file
    bool keepsCloudCopy = false;                           // the cloud save kept beside the file
    bool noServer = false;
};

void PrintTo(const CloudCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kRemoteRaw = KeyValueFile::Dump(Save(2000, kRemoteMoney));
const std::string kRemoteNewer = ArchiveText(kRemoteRaw);

class LoadingCloudDataTest : public test::NetFixture,
                             public ::testing::WithParamInterface<CloudCase> {
  protected:
    void SetUp() override {
        NetFixture::SetUp();
        Clock().SetUnixSeconds(kClock);
        LogInAsGuest();
        NetworkFun::InstallSaveHooks();
        server.On("save-archive", Stored());
    }

    std::string WriteLocal(const Local& local) {
        const std::string text = KeyValueFile::Dump(Save(local.ut, kLocalMoney, local.syncPoint));
        test::WriteBytes(DataDir() / "SaveData.json", text);
        KeyValueFile::ResetDefault();
        return text;
    }

    Json OnDisk() const { return Json::parse(test::ReadBytes(DataDir() / "SaveData.json")); }

    std::vector<std::filesystem::path> Copies(const std::string& what) const {
        return test::FilesStartingWith(DataDir(), "SaveData.json." + what + "-");
    }

    // Runs the comparison to its end; how often the continuation ran.
    int Run() {
        int waits = 0;
        GameContainer game;
        game.SendCommand(LoadingCloudDataCommand([&waits] { ++waits; }));
        EXPECT_TRUE(Idle(20));
        return waits;
    }

    test::TestHttpServer server;
};

TEST_P(LoadingCloudDataTest, TheSaveThatMovedOnSinceTheLastSyncWinsAndNothingIsLost) {
    const auto& c = GetParam();
    const std::string localText = c.local ? WriteLocal(*c.local) : std::string();
    server.On("get-arch-v", c.version);
    if (c.archive) server.On("get-archive", *c.archive);
    PointAt(c.noServer ? "http://127.0.0.1:" + std::to_string(test::ClosedPort())
                       : server.BaseUrl());
    std::vector<std::string> writes;
    KeyValueFile::Default().SetWriter([&writes](int fd, std::string_view bytes) {
        writes.emplace_back(bytes);
        return AtomicFile::WriteAllBytes(fd, bytes);
    });

    ScopedLogCapture log;
    EXPECT_EQ(Run(), 1) << "the continuation runs exactly once";

    EXPECT_EQ(!server.Received("get-archive").empty(), c.downloads);
    EXPECT_EQ(CloudArchiveUploader::MayUpload(4242), c.uploads);
    if (!c.uploads) {
        EXPECT_TRUE(log.Contains("本次登录关闭存档上传"));
    }
    const Json onDisk = OnDisk();
    EXPECT_EQ(onDisk.value("Money", 0), c.file.money);
    EXPECT_EQ(onDisk.value("UT", std::string("0")), std::to_string(c.file.ut));
    EXPECT_EQ(onDisk.contains("SyncUT"), c.file.syncPoint.has_value());
    if (c.file.syncPoint) {
        EXPECT_EQ(onDisk.value("SyncUT", std::string()), std::to_string(*c.file.syncPoint));
    }
    // The losing save never reaches the save file, not even for a moment.
    if (c.file.money != kRemoteMoney) {
        for (const auto& text : writes)
            EXPECT_EQ(text.find(std::to_string(kRemoteMoney)), std::string::npos);
    }

    const auto uploads = server.Received("save-archive");
    ASSERT_EQ(uploads.size(), c.uploaded ? 1u : 0u);
    if (c.uploaded) {
        auto sent = NetUtilsEx::Deserialize<quistel::SaveArchive>(uploads[0]);
        ASSERT_TRUE(sent);
        EXPECT_EQ(ArchiveVersion::Of(sent->arch()), *c.uploaded);
        // The file went up as it is; once stored, it took the uploaded version as its sync point.
        Json sentSave = Json::parse(Json::parse(sent->arch().archive()).at("GameData").get<std::string>());
        const auto cloud = NetUtilsEx::Deserialize<quistel::Archive>(c.version.body);
        ASSERT_TRUE(cloud);
        EXPECT_EQ(sentSave.value("SyncUT", std::string()), std::to_string(ArchiveVersion::Of(*cloud)));
        sentSave["SyncUT"] = std::to_string(*c.uploaded);
        EXPECT_EQ(sentSave, onDisk);
    }

    const auto localCopies = Copies("before-cloud");
    ASSERT_EQ(localCopies.size(), c.keepsLocalCopy ? 1u : 0u);
    if (c.keepsLocalCopy) {
        EXPECT_EQ(test::ReadBytes(localCopies[0]), localText);
    }
    const auto cloudCopies = Copies("cloud-conflict");
    ASSERT_EQ(cloudCopies.size(), c.keepsCloudCopy ? 1u : 0u);
    if (c.keepsCloudCopy) {
        EXPECT_EQ(test::ReadBytes(cloudCopies[0]), kRemoteRaw);
        EXPECT_TRUE(log.Contains("存档冲突"));
    }
}

const Outcome kLocalKept{kLocalMoney, 1000, 1000};

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadingCloudDataTest,
    ::testing::Values(
        CloudCase{"InSync", Local{2000, 2000}, ArchiveAnswer(1, 2000), std::nullopt,
                  {kLocalMoney, 2000, 2000}, true, false},
        CloudCase{"InSyncBeforeTheMarkWasWritten", Local{2000, 1000}, ArchiveAnswer(1, 2000),
                  std::nullopt, {kLocalMoney, 2000, 2000}, true, false},
        CloudCase{"OnlyTheLocalSaveMovedOn", Local{2100, 2000}, ArchiveAnswer(1, 2000),
                  std::nullopt, {kLocalMoney, 2100, 2100}, true, false, 2100},
        CloudCase{"OnlyTheCloudMovedOn", Local{1000, 1000}, ArchiveAnswer(1, 2000),
                  ArchiveAnswer(1, 2000, kRemoteNewer), {kRemoteMoney, 2000, 2000}, true, true,
                  std::nullopt, true},
        // A session that could not see the cloud went on saving; meanwhile another computer
        // uploaded: both moved on.
        CloudCase{"BothMovedOn", Local{2500, 1000}, ArchiveAnswer(1, 2000),
                  ArchiveAnswer(1, 2000, kRemoteNewer), {kLocalMoney, 2500, 2500}, true, true,
                  2500, false, true},
        // A save from before sync points, made while the clock was behind the cloud's.
        CloudCase{"AnOlderGamesSaveBehindTheCloud", Local{1000, std::nullopt},
                  ArchiveAnswer(1, 2000), ArchiveAnswer(1, 2000, kRemoteNewer),
                  {kLocalMoney, 2001, 2001}, true, true, 2001, false, true},
        CloudCase{"TheCloudLostWhatWasSynced", Local{2100, 2000}, ArchiveAnswer(1, 1500),
                  std::nullopt, {kLocalMoney, 2100, 2100}, true, false, 2100},
        CloudCase{"NoArchiveKeepsLocalAndUploads", Local{1000, std::nullopt},
                  ArchiveAnswer(23, 0), std::nullopt, {kLocalMoney, 1000, 1000}, true, false, 1000},
        CloudCase{"FreshInstallTakesTheArchive", std::nullopt, ArchiveAnswer(1, 2000),
                  ArchiveAnswer(1, 2000, kRemoteNewer), {kRemoteMoney, 2000, 2000}, true, true},
        CloudCase{"FreshInstallWithoutArchive", std::nullopt, ArchiveAnswer(23, 0), std::nullopt,
                  {0, 0, std::nullopt}, true, false},
        CloudCase{"Beyond2038TheCloudMovedOn", Local{2'200'000'000, 2'200'000'000},
                  ArchiveAnswer(1, 2'200'000'100),
                  ArchiveAnswer(1, 2'200'000'100, kRemoteNewer),
                  {kRemoteMoney, 2000, 2'200'000'100}, true, true, std::nullopt, true},
        // A digit too many: the sync point claims a cloud version the save never reached.
        CloudCase{"ASyncPointAboveTheSavesOwnVersionIsNotTrusted", Local{1000, 9'000'000'000},
                  ArchiveAnswer(1, 2000), ArchiveAnswer(1, 2000, kRemoteNewer),
                  {kLocalMoney, 2001, 2001}, true, true, 2001, false, true},
        CloudCase{"TheCloudAtTheLargestVersion", Local{1000, std::nullopt},
                  ArchiveAnswer(1, std::numeric_limits<std::int64_t>::max()),
                  ArchiveAnswer(1, std::numeric_limits<std::int64_t>::max(), kRemoteNewer),
                  {kLocalMoney, std::numeric_limits<std::int64_t>::max(),
                   std::numeric_limits<std::int64_t>::max()},
                  true, true, std::numeric_limits<std::int64_t>::max(), false, true},
        CloudCase{"VersionStatus500", Local{1000, 1000}, Answer{500, "", 0}, std::nullopt,
                  kLocalKept, false, false},
        CloudCase{"VersionGarbage", Local{1000, 1000}, Answer{200, "\xff\xff\xff", 0},
                  std::nullopt, kLocalKept, false, false},
        CloudCase{"VersionOtherCode", Local{1000, 1000}, ArchiveAnswer(22, 0), std::nullopt,
                  kLocalKept, false, false},
        // A fresh install must not take an archive with no version for no archive at all.
        CloudCase{"VersionFoundWithoutANumber", std::nullopt, ArchiveAnswer(1, 0), std::nullopt,
                  {0, 0, std::nullopt}, false, false},
        CloudCase{"VersionTimeout", Local{1000, 1000},
                  Answer{200, ArchiveAnswer(1, 2000).body, 2500}, std::nullopt, kLocalKept,
                  false, false},
        CloudCase{"NoServer", Local{1000, 1000}, ArchiveAnswer(1, 2000), std::nullopt,
                  kLocalKept, false, false, std::nullopt, false, false, true},
        CloudCase{"ArchiveOtherCode", Local{1000, 1000}, ArchiveAnswer(1, 2000),
                  ArchiveAnswer(22, 0), kLocalKept, false, true},
        CloudCase{"ArchiveStatus500", Local{1000, 1000}, ArchiveAnswer(1, 2000),
                  Answer{500, "", 0}, kLocalKept, false, true},
        CloudCase{"ArchiveGarbage", Local{1000, 1000}, ArchiveAnswer(1, 2000),
                  Answer{200, "\xff\xff\xff", 0}, kLocalKept, false, true},
        CloudCase{"ArchiveWithoutGameData", Local{1000, 1000}, ArchiveAnswer(1, 2000),
                  ArchiveAnswer(1, 2000, R"({"Data":"{}"})"), kLocalKept, false, true},
        CloudCase{"ArchiveGameDataNotASave", Local{1000, 1000}, ArchiveAnswer(1, 2000),
                  ArchiveAnswer(1, 2000, ArchiveText("[1, 2, 222]")), kLocalKept, false, true},
        CloudCase{"ArchiveGameDataOfTheWrongShape", Local{1000, 1000}, ArchiveAnswer(1, 2000),
                  ArchiveAnswer(1, 2000, ArchiveText(R"({"UT":"2000","Money":"222"})")),
                  kLocalKept, false, true},
        // The query said 2000; the download is older than what this save last agreed with.
        CloudCase{"ArchiveOlderThanTheSyncPoint", Local{1000, 1000}, ArchiveAnswer(1, 2000),
                  ArchiveAnswer(1, 900, kRemoteNewer), kLocalKept, false, true},
        CloudCase{"ArchiveNotJson", Local{1000, 1000}, ArchiveAnswer(1, 2000),
                  ArchiveAnswer(1, 2000, "GameData=222"), kLocalKept, false, true},
        CloudCase{"ConflictButTheCloudCopyCannotBeFetched", Local{2500, 1000},
                  ArchiveAnswer(1, 2000), Answer{500, "", 0}, {kLocalMoney, 2500, 1000}, false,
                  true}),
    [](const auto& param) { return std::string(param.param.name); });

class LoadingCloudDataFlowTest : public LoadingCloudDataTest {};

TEST_F(LoadingCloudDataFlowTest, ALaterSuccessfulComparisonTurnsUploadsBackOn) {
    WriteLocal(Local{1000, 1000});
    PointAt(server.BaseUrl());
    server.On("get-arch-v", Answer{500, "", 0});
    EXPECT_EQ(Run(), 1);
    EXPECT_FALSE(CloudArchiveUploader::MayUpload(4242));
    server.On("get-arch-v", ArchiveAnswer(1, 1000));
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(CloudArchiveUploader::MayUpload(4242));
}

TEST_F(LoadingCloudDataFlowTest, AnArchiveThatIsNoSaveIsKeptAsideAndReplacesNothing) {
    const std::string archives[] = {R"({"Data":"{}"})", ArchiveText("[1, 2, 222]"),
                                    ArchiveText(R"({"UT":"2000","Money":"222"})"), "GameData=222"};
    PointAt(server.BaseUrl());
    server.On("get-arch-v", ArchiveAnswer(1, 2000));
    for (const auto& archive : archives) {
        SCOPED_TRACE(archive);
        for (const auto& old : Copies("cloud-refused")) std::filesystem::remove(old);
        const std::string localText = WriteLocal(Local{1000, 1000});
        server.On("get-archive", ArchiveAnswer(1, 2000, archive));
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(test::ReadBytes(DataDir() / "SaveData.json"), localText);
        const auto kept = Copies("cloud-refused");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(test::ReadBytes(kept[0]), archive);
    }
}

TEST_F(LoadingCloudDataFlowTest, WithoutAnAccountOrWithCloudSavingOffNothingIsAsked) {
    struct Case {
        const char* name;
        void (*arrange)();
        const char* log;
    };
    const Case cases[] = {
        {"no account", [] { NetworkFun::Instance().CurrRAL.reset(); }, "当前未登录"},
        {"the game table's switch off", [] { TheGameUtils::IS_CLOUD_ARCHIVE = 0; },
         "云存档已关闭"},
        {"the player's setting off",
         [] { AppEnvironment::Get().settings.Set("/cloud/enabled", false); }, "云存档已关闭"},
    };
    PointAt(server.BaseUrl());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyValueFile::Default().DeleteFile();
        LogInAsGuest();
        c.arrange();
        ScopedLogCapture log;
        EXPECT_EQ(Run(), 1);
        EXPECT_TRUE(log.Contains(c.log));
        EXPECT_TRUE(server.Received("get-arch-v").empty());
        EXPECT_FALSE(CloudArchiveUploader::MayUpload(4242));
        TheGameUtils::IS_CLOUD_ARCHIVE = 1;
        AppEnvironment::Get().settings.Set("/cloud/enabled", nullptr);
    }
    EXPECT_EQ(OnDisk(), Json({{"Version", 100}}));
}

TEST_F(LoadingCloudDataFlowTest, TheSettingDecidesOverTheGameTable) {
    TheGameUtils::IS_CLOUD_ARCHIVE = 0;
    AppEnvironment::Get().settings.Set("/cloud/enabled", true);
    PointAt(server.BaseUrl());
    server.On("get-arch-v", ArchiveAnswer(23, 0));
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(server.Received("get-arch-v").size(), 1u);
    EXPECT_TRUE(CloudArchiveUploader::MayUpload(4242));
}

TEST_F(LoadingCloudDataFlowTest, TheComparisonLogsWhatItSaw) {
    WriteLocal(Local{1000, 1000});
    PointAt(server.BaseUrl());
    server.On("get-arch-v", ArchiveAnswer(1, 2000));
    server.On("get-archive", ArchiveAnswer(1, 2000, kRemoteNewer));
    ScopedLogCapture log;
    EXPECT_EQ(Run(), 1);
    for (const char* line :
         {"远程存档版本号: 2000", "存档版本对比::本地:1000, 远程:2000", "请求远程存档",
          "上次同步的云端版本: 1000", "服务端版本号2000", "GetArchiveCallBack:1",
          "远程版本号: 2000"})
        EXPECT_TRUE(log.Contains(line)) << line;
}

}  // namespace
}  // namespace quistel
