/*
 * Runs LoadingCloudDataCommand against a scripted server and checks which save survives when the
 * local file and the cloud disagree. The decision rests on three numbers: the local UT, the local
 * SyncUT and the version from get-arch-v; get-archive is asked when the cloud's save itself is
 * needed. If both sides moved on, SaveConflict hands both saves to the chooser, whose decision
 * leads to the uploads to save-archive. A test sets the answers and the local file first, runs the
 * comparison, then reads the file, the copies beside it and the received uploads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "arch/GameContainer.h"
#include "net/ArchiveVersion.h"
#include "net/LoadingCloudDataCommand.h"
#include "net/NetTestSupport.h"
#include "net/NetUtilsEx.h"
#include "net/SaveConflict.h"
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

// The amounts tell whose save a file holds. 222 is also searched for as text in what gets written,
// so a local save must not contain those digits elsewhere, for instance in its UT.
constexpr int kLocalMoney = 111;
constexpr int kRemoteMoney = 222;
// The computer's clock at the comparison: behind every version of the cases.
constexpr std::int64_t kClock = 1500;

// UT and SyncUT are stored as decimal strings, Money as a number. Without syncPoint the key is
// absent, as in a save from before sync points.
Json Save(std::int64_t ut, int money, std::optional<std::int64_t> syncPoint = std::nullopt) {
    Json save{{"Version", 100}, {"UT", std::to_string(ut)}, {"Money", money}};
    if (syncPoint) save["SyncUT"] = std::to_string(*syncPoint);
    return save;
}

// GameData is a string that itself holds JSON, so a reader has to parse twice. Some cases pass
// text that is no save, to build archives that must be refused.
std::string ArchiveText(const std::string& gameData) {
    return Json{{"GameData", gameData}}.dump();
}

// Serves both get-arch-v and get-archive. The result travels in the body's code under HTTP status
// 200: 1 for an archive that was found, 23 for an account without one, and 22 in the cases that
// need a different code. A version answer leaves the archive empty.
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

// The server kept a newer archive than the one sent.
Answer Outdated() {
    quistel::RCode answer;
    answer.set_code(24);
    return {200, answer.SerializeAsString(), 0};
}

struct Local {
    // The version the save gives itself; syncPoint is the cloud version it last agreed with. Play
    // since then shows as ut above syncPoint.
    std::int64_t ut;
    std::optional<std::int64_t> syncPoint;
};

// What the save file holds afterwards.
struct Outcome {
    int money;  // 0: the file holds only "Version"
    std::int64_t ut;
    std::optional<std::int64_t> syncPoint;
};

// Describes one comparison, from what it finds to what it leaves behind. Some expectations are
// linked: an uploaded version is also the file's new UT and SyncUT, and keepsCloudCopy also means
// that the player was asked.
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

// Its UT is 2000 even where an answer gives another version. In Beyond2038TheCloudMovedOn the file
// therefore ends with UT 2000 but SyncUT 2200000100, since the sync point comes from the answer.
// kRemoteNewer is built from this string and has to be defined after it.
const std::string kRemoteRaw = KeyValueFile::Dump(Save(2000, kRemoteMoney));
const std::string kRemoteNewer = ArchiveText(kRemoteRaw);

// A game at the login with a guest account and a server of the test's own making.
class CloudComparisonTest : public test::NetFixture {
  protected:
    void SetUp() override {
        NetFixture::SetUp();
        // With the clock at 1500, an upload numbered 2001 or 2500 cannot have taken its version
        // from it.
        Clock().SetUnixSeconds(kClock);
        LogInAsGuest();
        NetworkFun::InstallSaveHooks();
        server.On("save-archive", Stored());
        // The player keeps the save on this computer the first time they are asked.
        SaveConflict::SetChooser([this](const SaveConflict& conflict) {
            asked.push_back(conflict);
            // The decision is made inside the chooser's own call, and just for the first question.
            // A second one, raised when the cloud moved on during the choice, stays open, so the
            // tests can see the login waiting.
            if (asked.size() == 1 && choice)
                conflict.decide(*choice, [this](SaveConflict::Outcome outcome) {
                    outcomes.push_back(outcome);
                });
            return true;
        });
    }

    void TearDown() override {
        // The chooser captures this fixture, so it has to go before the fixture does.
        SaveConflict::SetChooser({});
        NetFixture::TearDown();
    }

    std::string WriteLocal(const Local& local) {
        // The exact bytes are returned for tests that require an untouched file. They are written
        // without KeyValueFile, so its default object is reset and cannot answer from what it held
        // before.
        const std::string text = KeyValueFile::Dump(Save(local.ut, kLocalMoney, local.syncPoint));
        test::WriteBytes(DataDir() / "SaveData.json", text);
        KeyValueFile::ResetDefault();
        return text;
    }

    // Reads the disk and does not ask KeyValueFile, so a change made in memory but not written
    // counts as missing.
    Json OnDisk() const { return Json::parse(test::ReadBytes(DataDir() / "SaveData.json")); }

    std::vector<std::filesystem::path> Copies(const std::string& what) const {
        return test::FilesStartingWith(DataDir(), "SaveData.json." + what + "-");
    }

    // Runs the comparison to its end; how often the continuation ran.
    int Run() {
        // Counted by difference, because waits keeps growing over a test. 1 means the login went
        // on, 0 that it still waits for the player. The container ends with this call, yet a
        // conflict's decide works afterwards, which the tests that call asked[0] later rely on.
        const int before = waits;
        GameContainer game;
        game.SendCommand(LoadingCloudDataCommand([this] { ++waits; }));
        EXPECT_TRUE(Idle(20));
        return waits - before;
    }

    test::TestHttpServer server;
    std::optional<SaveConflict::Choice> choice = SaveConflict::Choice::Local;
    std::vector<SaveConflict> asked;
    std::vector<SaveConflict::Outcome> outcomes;
    // Times a comparison's continuation ran; it may run after Run, once the player chose.
    int waits = 0;
};

class LoadingCloudDataTest : public CloudComparisonTest,
                             public ::testing::WithParamInterface<CloudCase> {};

TEST_P(LoadingCloudDataTest, TheSaveThatMovedOnSinceTheLastSyncWinsAndNothingIsLost) {
    const auto& c = GetParam();
    const std::string localText = c.local ? WriteLocal(*c.local) : std::string();
    server.On("get-arch-v", c.version);
    if (c.archive) server.On("get-archive", *c.archive);
    PointAt(c.noServer ? "http://127.0.0.1:" + std::to_string(test::ClosedPort())
                       : server.BaseUrl());
    std::vector<std::string> writes;
    // Records the bytes of each write and then does the real one, so the file still changes. It is
    // installed after WriteLocal, because that resets the default file object and the writer has
    // to sit on the one the command uses.
    KeyValueFile::Default().SetWriter([&writes](int fd, std::string_view bytes) {
        writes.emplace_back(bytes);
        return AtomicFile::WriteAllBytes(fd, bytes);
    });

    ScopedLogCapture log;
    EXPECT_EQ(Run(), 1) << "the continuation runs exactly once";

    EXPECT_EQ(!server.Received("get-archive").empty(), c.downloads);
    // The player is asked exactly when both saves moved on.
    EXPECT_EQ(asked.size(), c.keepsCloudCopy ? 1u : 0u);
    EXPECT_EQ(CloudArchiveUploader::MayUpload(4242), c.uploads);
    if (!c.uploads) {
        EXPECT_TRUE(log.Contains("本次登录关闭存档上传"));
    }
    const Json onDisk = OnDisk();
    EXPECT_EQ(onDisk.value("Money", 0), c.file.money);
    // The default "0" lets an Outcome of money 0 and UT 0 describe a file that holds just its
    // Version.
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
        // On its way up the save names the cloud version it goes above: a local 2100 over a cloud
        // at 2000 is sent with SyncUT 2000, and the file takes 2100 once the server has stored it.
        // Without an archive the cloud's version is 0, so SyncUT goes up as "0".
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

// With SyncUT 1000, a local 2500 and a cloud 2000 have both moved on, and the chosen local save
// goes up as 2500. A local 1000 without a sync point conflicts too and has to rise to 2001, one
// above the cloud, or the server would keep its newer archive. Where local and cloud are both
// 2000, a SyncUT of 1000 is just raised to 2000. At the largest int64 value one more would
// overflow, so the version stays there. Failed queries keep the file and turn uploads off.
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

// Takes over the setup but runs with TEST_F, so there is no parameter here and GetParam must not
// be called.
class LoadingCloudDataFlowTest : public LoadingCloudDataTest {};

TEST_F(LoadingCloudDataFlowTest, ALaterSuccessfulComparisonTurnsUploadsBackOn) {
    WriteLocal(Local{1000, 1000});
    PointAt(server.BaseUrl());
    server.On("get-arch-v", Answer{500, "", 0});
    EXPECT_EQ(Run(), 1);
    // A cloud that could not be seen may hold a newer save, so uploads stay off until a comparison
    // succeeds.
    EXPECT_FALSE(CloudArchiveUploader::MayUpload(4242));
    server.On("get-arch-v", ArchiveAnswer(1, 1000));
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(CloudArchiveUploader::MayUpload(4242));
}

TEST_F(LoadingCloudDataFlowTest, AnArchiveThatIsNoSaveIsKeptAsideAndReplacesNothing) {
    // In turn: no GameData key, GameData that is a list, Money as a string where a number belongs,
    // and text that is no JSON.
    const std::string archives[] = {R"({"Data":"{}"})", ArchiveText("[1, 2, 222]"),
                                    ArchiveText(R"({"UT":"2000","Money":"222"})"), "GameData=222"};
    PointAt(server.BaseUrl());
    server.On("get-arch-v", ArchiveAnswer(1, 2000));
    for (const auto& archive : archives) {
        SCOPED_TRACE(archive);
        // Copies from the previous round would spoil the count of exactly one below.
        for (const auto& old : Copies("cloud-refused")) std::filesystem::remove(old);
        const std::string localText = WriteLocal(Local{1000, 1000});
        server.On("get-archive", ArchiveAnswer(1, 2000, archive));
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(test::ReadBytes(DataDir() / "SaveData.json"), localText);
        const auto kept = Copies("cloud-refused");
        ASSERT_EQ(kept.size(), 1u);
        // The whole archive text is kept, wrapper included, because there may be no inner save to
        // take out. A conflict copy holds the inner save instead.
        EXPECT_EQ(test::ReadBytes(kept[0]), archive);
    }
}

TEST_F(LoadingCloudDataFlowTest, WithoutAnAccountOrWithCloudSavingOffNothingIsAsked) {
    struct Case {
        const char* name;
        // A function pointer accepts just lambdas without captures, so the cases change global
        // state and the loop has to set it up again: the login before arrange, the two switches at
        // the end.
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
    // Code 23 without a local file leaves nothing to send or fetch, so the single query shows that
    // the player's setting overruled the table.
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

// Another computer's archive, uploaded while the player was choosing.
const std::string kRemoteNewest = ArchiveText(KeyValueFile::Dump(Save(2600, 333)));

// The save as it went up, with the version it went up as.
struct Sent {
    std::int64_t version;
    Json save;
};

// Played here since the sync at 1000 (up to 2500) and on another computer (up to 2000); the
// player chooses between the two.
class SaveConflictChoiceTest : public CloudComparisonTest {
  protected:
    // The local save moved from 1000 to 2500 while the cloud stands at 2000. A second query, made
    // after an upload was refused as outdated, finds version 2600 with the 333 save, so the
    // repeated question is about another archive.
    std::string ArrangeConflict() {
        PointAt(server.BaseUrl());
        Answers("get-arch-v", {ArchiveAnswer(1, 2000), ArchiveAnswer(1, 2600)});
        Answers("get-archive",
                {ArchiveAnswer(1, 2000, kRemoteNewer), ArchiveAnswer(1, 2600, kRemoteNewest)});
        return WriteLocal(Local{2500, 1000});
    }

    // The path gives these answers in turn, then its last one again.
    void Answers(const std::string& path, std::vector<Answer> answers) {
        // Shared by pointer, so copies of the handler go on with one count instead of each
        // starting over; atomic, because requests may be answered on different threads.
        auto next = std::make_shared<std::atomic<std::size_t>>(0);
        server.On(path, [answers, next](const std::string&) {
            // With two answers the indexes run 0, 1, 1 and so on. The list needs at least one
            // entry, since size() - 1 of an empty one would wrap round to a huge number.
            return answers[std::min(next->fetch_add(1), answers.size() - 1)];
        });
    }

    std::vector<Sent> Uploads() {
        // Listed in the order the server received them, from the start of the test. A body that
        // does not decode fails the test and is left out, so later positions shift.
        std::vector<Sent> sent;
        for (const auto& body : server.Received("save-archive")) {
            auto request = NetUtilsEx::Deserialize<quistel::SaveArchive>(body);
            if (!request) {
                ADD_FAILURE() << "an upload that does not decode";
                continue;
            }
            sent.push_back({ArchiveVersion::Of(request->arch()),
                            Json::parse(Json::parse(request->arch().archive())
                                            .at("GameData")
                                            .get<std::string>())});
        }
        return sent;
    }

    bool CloudCopyKept() const {
        // Searches the copies for the archive of the first question, because a second question can
        // leave a copy of the newer one beside it.
        for (const auto& copy : Copies("cloud-conflict"))
            if (test::ReadBytes(copy) == kRemoteRaw) return true;
        return false;
    }
};

TEST_F(SaveConflictChoiceTest, ThePlayerSeesBothSavesAndTheOneNotChosenGoesUpFirst) {
    struct Case {
        SaveConflict::Choice choice;
        std::vector<std::pair<std::int64_t, int>> uploads;  // version, gold
        Outcome file;
    };
    // 2501 follows from the step before it: the local save took 2500, so the cloud's has to go one
    // above to become the current archive.
    const Case cases[] = {
        // The local save goes up above the cloud's as the new current archive.
        {SaveConflict::Choice::Local, {{2500, kLocalMoney}}, {kLocalMoney, 2500, 2500}},
        // The local save goes into the history first; the cloud's goes up above it.
        {SaveConflict::Choice::Cloud, {{2500, kLocalMoney}, {2501, kRemoteMoney}},
         {kRemoteMoney, 2501, 2501}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice == SaveConflict::Choice::Local ? "local" : "cloud");
        // The dot at the end of the prefix spares SaveData.json itself; what goes are the copies
        // of the previous round.
        for (const auto& old : std::filesystem::directory_iterator(DataDir()))
            if (old.path().filename().string().starts_with("SaveData.json."))
                std::filesystem::remove(old.path());
        server.On("save-archive", Stored());
        asked.clear();
        outcomes.clear();
        choice = c.choice;
        ArrangeConflict();
        // The server still lists the uploads of the previous round, so this round's begin at this
        // position.
        const std::size_t before = server.Received("save-archive").size();

        EXPECT_EQ(Run(), 1);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].local.value("Money", 0), kLocalMoney);
        EXPECT_EQ(asked[0].cloud.value("Money", 0), kRemoteMoney);
        EXPECT_EQ(outcomes, std::vector{SaveConflict::Outcome::Stored});

        auto sent = Uploads();
        sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before));
        ASSERT_EQ(sent.size(), c.uploads.size());
        // Starts at the cloud's 2000. Taking the cloud sends 2500 with SyncUT 2000 and then 2501
        // with SyncUT 2500, so each upload points to the archive before it.
        std::int64_t sync = 2000;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].version, c.uploads[i].first);
            EXPECT_EQ(sent[i].save.value("Money", 0), c.uploads[i].second);
            EXPECT_EQ(sent[i].save.value("UT", std::string()), std::to_string(c.uploads[i].first));
            // Each upload names the archive it goes up above, so the server's history is a
            // line the game can follow.
            EXPECT_EQ(sent[i].save.value("SyncUT", std::string()), std::to_string(sync));
            sync = sent[i].version;
        }
        const Json onDisk = OnDisk();
        EXPECT_EQ(onDisk.value("Money", 0), c.file.money);
        EXPECT_EQ(onDisk.value("UT", std::string()), std::to_string(c.file.ut));
        EXPECT_EQ(onDisk.value("SyncUT", std::string()), std::to_string(*c.file.syncPoint));
        EXPECT_TRUE(CloudArchiveUploader::MayUpload(4242));
        EXPECT_TRUE(CloudCopyKept());
        const auto localCopies = Copies("before-cloud");
        if (c.choice == SaveConflict::Choice::Cloud) {
            ASSERT_EQ(localCopies.size(), 1u);
            const Json kept = Json::parse(test::ReadBytes(localCopies[0]));
            EXPECT_EQ(kept.value("Money", 0), kLocalMoney);
            EXPECT_EQ(kept.value("UT", std::string()), "2500");
        } else {
            EXPECT_TRUE(localCopies.empty());
        }

        // A second tap once the choice is carried out changes nothing.
        asked[0].decide(SaveConflict::Choice::Local,
                        [this](SaveConflict::Outcome outcome) { outcomes.push_back(outcome); });
        EXPECT_TRUE(Idle(5));
        // The late decision is dropped whole: no upload, and its callback does not run either.
        EXPECT_EQ(server.Received("save-archive").size(), before + c.uploads.size());
        EXPECT_EQ(outcomes.size(), 1u);
    }
}

// Whichever step the server fails, both saves are still on this computer and nothing the
// server held is gone; until the server has taken the first upload nothing changed at all.
struct FailedStep {
    const char* name;
    SaveConflict::Choice choice;
    // Given in turn, with the last one repeating. The number sent is checked separately, so a
    // retry after a failure would show as one upload too many.
    std::vector<Answer> uploads;
    SaveConflict::Outcome outcome;
    int waits;             // the login went on
    std::size_t asks;      // times the player was asked
    std::optional<Outcome> file;  // nullopt: the file is as before the choice, byte for byte
    std::size_t sent;
    bool keepsLocalCopy;
    bool uploadsOn;
};

void PrintTo(const FailedStep& c, std::ostream* os) {
    *os << c.name;
}

class SaveConflictFailureTest : public SaveConflictChoiceTest,
                                public ::testing::WithParamInterface<FailedStep> {};

TEST_P(SaveConflictFailureTest, AFailedUploadLosesNothing) {
    const auto& c = GetParam();
    choice = c.choice;
    const std::string localText = ArrangeConflict();
    // Replaces the Stored answer of SetUp, and has to do so before Run, since the chooser decides
    // during it.
    Answers("save-archive", c.uploads);

    EXPECT_EQ(Run(), c.waits);
    EXPECT_EQ(outcomes, std::vector{c.outcome});
    EXPECT_EQ(asked.size(), c.asks);
    if (c.asks > 1) {
        EXPECT_EQ(asked.back().cloud.value("Money", 0), 333) << "asked again about the newer archive";
    }
    EXPECT_EQ(server.Received("save-archive").size(), c.sent);
    if (c.file) {
        const Json onDisk = OnDisk();
        EXPECT_EQ(onDisk.value("Money", 0), c.file->money);
        EXPECT_EQ(onDisk.value("UT", std::string()), std::to_string(c.file->ut));
        EXPECT_EQ(onDisk.value("SyncUT", std::string()), std::to_string(*c.file->syncPoint));
    } else {
        // Even a changed SyncUT would count: raised to 2000, it would hide the conflict from the
        // next login.
        EXPECT_EQ(test::ReadBytes(DataDir() / "SaveData.json"), localText);
    }
    EXPECT_TRUE(CloudCopyKept());
    const auto localCopies = Copies("before-cloud");
    ASSERT_EQ(localCopies.size(), c.keepsLocalCopy ? 1u : 0u);
    if (c.keepsLocalCopy) {
        EXPECT_EQ(Json::parse(test::ReadBytes(localCopies[0])).value("Money", 0), kLocalMoney);
    }
    // Uploads are on where the choice stands and a later save can send it, and off while the
    // player still has to decide.
    EXPECT_EQ(CloudArchiveUploader::MayUpload(4242), c.uploadsOn);
}

const Answer kStatus500{500, "", 0};
const Answer kGarbage{200, "\xff\xff\xff", 0};

// Keeping the local save leaves UT 2500 with SyncUT 2000. A later comparison that finds the cloud
// still at 2000 sees a local lead and uploads without asking; one that finds 2600 sees both above
// 2000 and asks again. Taking the cloud needs the local save in the history first. If that upload
// fails, the file stays as it was. If the second one fails, the cloud's save is already in place
// as 2501 with SyncUT 2500 and can go up later.
INSTANTIATE_TEST_SUITE_P(
    Steps, SaveConflictFailureTest,
    ::testing::Values(
        // The choice stands on this computer; a later save sends it.
        FailedStep{"KeepLocalWithoutAnAnswer", SaveConflict::Choice::Local, {kStatus500},
                   SaveConflict::Outcome::NotConfirmed, 1, 1,
                   Outcome{kLocalMoney, 2500, 2000}, 1, false, true},
        FailedStep{"KeepLocalWithAGarbledAnswer", SaveConflict::Choice::Local, {kGarbage},
                   SaveConflict::Outcome::NotConfirmed, 1, 1,
                   Outcome{kLocalMoney, 2500, 2000}, 1, false, true},
        FailedStep{"KeepLocalWhileAnotherComputerUploaded", SaveConflict::Choice::Local,
                   {Outdated()}, SaveConflict::Outcome::CloudMovedOn, 0,
                   2, Outcome{kLocalMoney, 2500, 2000}, 1, false, false},
        FailedStep{"TakeCloudButTheLocalSaveCannotGoUp", SaveConflict::Choice::Cloud,
                   {kStatus500}, SaveConflict::Outcome::Unchanged, 0, 1, std::nullopt, 1, false,
                   false},
        FailedStep{"TakeCloudWhileAnotherComputerUploaded", SaveConflict::Choice::Cloud,
                   {Outdated()}, SaveConflict::Outcome::CloudMovedOn, 0,
                   2, std::nullopt, 1, false, false},
        // The local save is in the history; the cloud's is the save file and goes up later.
        FailedStep{"TakeCloudButTheCloudSaveCannotGoBackUp", SaveConflict::Choice::Cloud,
                   {Stored(), kStatus500}, SaveConflict::Outcome::NotConfirmed, 1, 1,
                   Outcome{kRemoteMoney, 2501, 2500}, 2, true, true},
        FailedStep{"TakeCloudAndAnotherComputerUploadedBetweenTheSteps",
                   SaveConflict::Choice::Cloud, {Stored(), Outdated()},
                   SaveConflict::Outcome::CloudMovedOn, 0, 2, Outcome{kRemoteMoney, 2501, 2500},
                   2, true, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SaveConflictChoiceTest, AfterAChoiceTheServerCouldNotTakeThePlayerChoosesAgain) {
    choice = SaveConflict::Choice::Cloud;
    ArrangeConflict();
    server.On("save-archive", kStatus500);
    EXPECT_EQ(Run(), 0) << "the login waits for a choice that worked";
    ASSERT_EQ(outcomes, std::vector{SaveConflict::Outcome::Unchanged});

    // The same conflict can be decided again after Unchanged, whereas after Stored a further call
    // has no effect.
    server.On("save-archive", Stored());
    asked[0].decide(SaveConflict::Choice::Cloud,
                    [this](SaveConflict::Outcome outcome) { outcomes.push_back(outcome); });
    EXPECT_TRUE(Idle(10));
    EXPECT_EQ(outcomes.back(), SaveConflict::Outcome::Stored);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(OnDisk().value("Money", 0), kRemoteMoney);
}

// The game may be closed while the server has not yet answered the first upload of a choice.
// Until it has, the save file must still be the one the player was asked about, so the next
// start asks again instead of sending the local save up over the cloud's unasked.
TEST_F(SaveConflictChoiceTest, UntilTheServerTakesTheFirstUploadTheFileStillAsks) {
    const std::pair<SaveConflict::Choice, int> cases[] = {
        {SaveConflict::Choice::Local, kLocalMoney},
        {SaveConflict::Choice::Cloud, kRemoteMoney},
    };
    for (const auto& [chosen, money] : cases) {
        SCOPED_TRACE(chosen == SaveConflict::Choice::Local ? "local" : "cloud");
        asked.clear();
        outcomes.clear();
        choice = chosen;
        const std::string localText = ArrangeConflict();
        Answer late = Stored();
        // Long enough to look at the file in between, yet short enough that the request does not
        // time out.
        late.delayMs = 600;
        server.On("save-archive", late);
        const std::size_t before = server.Received("save-archive").size();

        const int waitsBefore = waits;
        // Run would wait for the end; this test has to stop halfway, so it sends the command
        // itself.
        GameContainer game;
        game.SendCommand(LoadingCloudDataCommand([this] { ++waits; }));
        // Short slices of Idle let the query answers run and the upload start. Their result is
        // dropped, since a request is still in flight, and the loop gives up after 500 slices.
        for (int i = 0; i < 500 && server.Received("save-archive").size() == before; ++i)
            Idle(0.01);
        ASSERT_EQ(server.Received("save-archive").size(), before + 1);
        EXPECT_TRUE(outcomes.empty()) << "the first upload has not been answered yet";
        // A game closed here would find UT 2500 and SyncUT 1000 against the cloud's 2000 at its
        // next login, and ask again.
        EXPECT_EQ(test::ReadBytes(DataDir() / "SaveData.json"), localText);

        EXPECT_TRUE(Idle(20));
        EXPECT_EQ(waits - waitsBefore, 1);
        EXPECT_EQ(outcomes, std::vector{SaveConflict::Outcome::Stored});
        EXPECT_EQ(OnDisk().value("Money", 0), money);
        EXPECT_EQ(OnDisk().value("SyncUT", std::string()), OnDisk().value("UT", std::string()));
        EXPECT_TRUE(CloudArchiveUploader::MayUpload(4242));
    }
}

TEST_F(SaveConflictChoiceTest, WithNobodyToAskTheLocalSaveIsPlayedAndNothingGoesUp) {
    SaveConflict::SetChooser({});
    const std::string localText = ArrangeConflict();
    EXPECT_EQ(Run(), 1);
    // The login goes on, but without a decision neither save may replace the other. The file keeps
    // SyncUT 1000, so the next comparison meets the same conflict.
    EXPECT_EQ(test::ReadBytes(DataDir() / "SaveData.json"), localText);
    EXPECT_TRUE(server.Received("save-archive").empty());
    EXPECT_FALSE(CloudArchiveUploader::MayUpload(4242));
    EXPECT_TRUE(CloudCopyKept());
}

}  // namespace
}  // namespace quistel
