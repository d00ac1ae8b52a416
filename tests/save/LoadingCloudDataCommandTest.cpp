/*
 * Runs LoadingCloudDataCommand against a local HTTP server and checks three outcomes: which save
 * is on disk, whether uploads are blocked, and whether "get-archive" was asked. The command first
 * asks "get-arch-v" for the remote version, and fetches the archive only when that version is
 * newer than the local "UT". Each table case supplies the local time and the canned answers, and
 * Run() sends the command and waits until the network is idle. The money amount in a save tells
 * which side it came from. The flow tests at the end cover repeated runs, skipped requests and the
 * log.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "arch/GameContainer.h"
#include "net/NetTestSupport.h"
#include "net/NetUtilsEx.h"
#include "net/TestHttpServer.h"
#include "net/quistel.pb.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "save/KeyValueFile.h"
#include "save/LoadingCloudDataCommand.h"
#include "save/SaveTestSupport.h"

namespace quistel {
namespace {

using Json = KeyValueFile::Json;
using Answer = test::TestHttpServer::Answer;

// The amounts mark the origin of a save. The table test searches written text for "222", so no
// local save may contain those digits; times such as 1000 and 500 keep clear of them.
constexpr int kLocalMoney = 111;
constexpr int kRemoteMoney = 222;

// "UT" is stored as decimal text, not as a JSON number, so Save(1000, 111) holds "UT": "1000". The
// disk checks compare whole objects and would fail on a number here.
Json Save(long long ut, int money) {
    return Json{{"Version", 100}, {"UT", std::to_string(ut)}, {"Money", money}};
}

// The save is encoded twice: "GameData" is a string that itself contains JSON, so a reader has to
// parse the archive and then parse that member.
std::string ArchiveText(const std::string& gameData) {
    return Json{{"GameData", gameData}}.dump();
}

// The HTTP status is 200 whatever the code is, because the result code travels inside the protobuf
// body. A transport failure is written as a plain Answer in the table instead.
Answer ArchiveAnswer(int code, int version, const std::string& archive = {}) {
    quistel::Archive answer;
    answer.set_code(code);
    answer.set_version(version);
    answer.set_archive(archive);
    return {200, answer.SerializeAsString(), 0};
}

// The file the comparison should leave behind.
enum class Expect { Local, Remote, Fresh };

// One row of the table. The file, uploads and downloads members are expectations, and the others
// set the scene.
struct CloudCase {
    const char* name;
    long long localTime;  // 0: no local file
    Answer version;
    // With nullopt no answer is registered for "get-archive", which suits the cases that expect no
    // download.
    std::optional<Answer> archive;  // what "get-archive" answers, when it is asked
    Expect file;
    bool uploads;    // uploads still on afterwards
    bool downloads;  // "get-archive" was asked
    // Sends the requests to a closed port instead of the test server; the version answer in such a
    // row is never delivered.
    bool noServer = false;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const CloudCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kRemoteNewer = ArchiveText(KeyValueFile::Dump(Save(2000, kRemoteMoney)));
// The version answer says 2000, but the save inside carries 900. Against a local 1000 the download
// happens and its content still loses.
const std::string kRemoteStale = ArchiveText(KeyValueFile::Dump(Save(900, kRemoteMoney)));

class LoadingCloudDataTest : public test::NetFixture,
                             public ::testing::WithParamInterface<CloudCase> {
  protected:
    // The base set-up has to come first, and each test then starts with a guest account. A test
    // that needs no account removes it itself.
    void SetUp() override {
        NetFixture::SetUp();
        LogInAsGuest();
    }

    // Writes the bytes directly, past KeyValueFile, so the default instance has to be reset
    // afterwards or it could go on with what it held before.
    void WriteLocal(long long ut) {
        test::WriteBytes(DataDir() / "SaveData.json", KeyValueFile::Dump(Save(ut, kLocalMoney)));
        KeyValueFile::ResetDefault();
    }

    Json OnDisk() const { return Json::parse(test::ReadBytes(DataDir() / "SaveData.json")); }

    // Runs the comparison to its end; how often the continuation ran.
    int Run() {
        // The counter lives on this stack frame and the continuation holds a reference to it, so
        // the idle wait has to come before the return. Counting, rather than setting a flag, also
        // exposes a second call.
        int waits = 0;
        GameContainer game;
        game.SendCommand(LoadingCloudDataCommand([&waits] { ++waits; }));
        EXPECT_TRUE(Idle(20));
        return waits;
    }

    test::TestHttpServer server;
};

TEST_P(LoadingCloudDataTest, TheNewerSaveWinsAndAnythingUnclearKeepsTheLocalOneWithoutUploads) {
    const auto& c = GetParam();
    // A time of 0 writes nothing, which is how the fresh install cases start without a save.
    if (c.localTime > 0) WriteLocal(c.localTime);
    server.On("get-arch-v", c.version);
    if (c.archive) server.On("get-archive", *c.archive);
    PointAt(c.noServer ? "http://127.0.0.1:" + std::to_string(test::ClosedPort())
                       : server.BaseUrl());
    // Records what the command writes and then performs the real write, so the disk checks still
    // see a true file. It is installed after WriteLocal because that resets the default instance.
    // The local save itself bypasses this writer and is not recorded.
    std::vector<std::string> writes;
    KeyValueFile::Default().SetWriter([&writes](int fd, std::string_view bytes) {
        writes.emplace_back(bytes);
        return AtomicFile::WriteAllBytes(fd, bytes);
    });

    ScopedLogCapture log;
    EXPECT_EQ(Run(), 1) << "the continuation runs exactly once";

    // Asking for the archive is checked apart from the result, since the local save can win with a
    // download (remote content 900) or without one (remote version 500).
    EXPECT_EQ(!server.Received("get-archive").empty(), c.downloads);
    EXPECT_EQ(!NetworkFun::Instance().UploadsBlocked(), c.uploads);
    if (!c.uploads) {
        EXPECT_TRUE(log.Contains("本次登录关闭存档上传"));
    }
    // Whole objects are compared, so an extra or missing key fails as well as a wrong amount. A
    // fresh file holds nothing but the version.
    switch (c.file) {
        case Expect::Local:
            EXPECT_EQ(OnDisk(), Save(c.localTime, kLocalMoney));
            break;
        case Expect::Remote:
            EXPECT_EQ(OnDisk(), Save(2000, kRemoteMoney));
            break;
        case Expect::Fresh:
            EXPECT_EQ(OnDisk(), Json({{"Version", 100}}));
            break;
    }
    // The losing save never reaches the disk, not even for a moment.
    if (c.file != Expect::Remote) {
        // Checking the final file alone would miss a remote save that was written first and then
        // replaced, so each recorded write is searched.
        for (const auto& text : writes)
            EXPECT_EQ(text.find(std::to_string(kRemoteMoney)), std::string::npos);
    }
}

// Uploads stay on only after a clear result: a version that could be compared, or code 23 in the
// version answer. Code 22, status 500, an unparseable body, a late answer or a closed port block
// them and leave the local save. The same holds when the archive fails after a newer version was
// announced. Several broken archives contain 222 on purpose, so that the search of the writes
// would notice their content.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadingCloudDataTest,
    ::testing::Values(
        CloudCase{"RemoteNewerReplaces", 1000, ArchiveAnswer(1, 2000),
                  ArchiveAnswer(1, 2000, kRemoteNewer), Expect::Remote, true, true},
        CloudCase{"RemoteOlderKeepsLocal", 1000, ArchiveAnswer(1, 500), std::nullopt, Expect::Local,
                  true, false},
        CloudCase{"EqualKeepsLocal", 1000, ArchiveAnswer(1, 1000), std::nullopt, Expect::Local,
                  true, false},
        CloudCase{"RemoteNewerButItsOwnTimeOlder", 1000, ArchiveAnswer(1, 2000),
                  ArchiveAnswer(1, 2000, kRemoteStale), Expect::Local, true, true},
        CloudCase{"NoArchiveKeepsLocalAndUploads", 1000, ArchiveAnswer(23, 0), std::nullopt,
                  Expect::Local, true, false},
        CloudCase{"FreshInstallTakesTheArchive", 0, ArchiveAnswer(1, 2000),
                  ArchiveAnswer(1, 2000, kRemoteNewer), Expect::Remote, true, true},
        CloudCase{"FreshInstallWithoutArchive", 0, ArchiveAnswer(23, 0), std::nullopt,
                  Expect::Fresh, true, false},
        CloudCase{"VersionStatus500", 1000, Answer{500, "", 0}, std::nullopt, Expect::Local, false,
                  false},
        CloudCase{"VersionGarbage", 1000, Answer{200, "\xff\xff\xff", 0}, std::nullopt,
                  Expect::Local, false, false},
        CloudCase{"VersionOtherCode", 1000, ArchiveAnswer(22, 0), std::nullopt, Expect::Local,
                  false, false},
        CloudCase{"VersionTimeout", 1000, Answer{200, ArchiveAnswer(1, 2000).body, 2500},
                  std::nullopt, Expect::Local, false, false},
        CloudCase{"NoServer", 1000, ArchiveAnswer(1, 2000), std::nullopt, Expect::Local, false,
                  false, true},
        CloudCase{"ArchiveOtherCode", 1000, ArchiveAnswer(1, 2000), ArchiveAnswer(22, 0),
                  Expect::Local, false, true},
        CloudCase{"ArchiveStatus500", 1000, ArchiveAnswer(1, 2000), Answer{500, "", 0},
                  Expect::Local, false, true},
        CloudCase{"ArchiveGarbage", 1000, ArchiveAnswer(1, 2000), Answer{200, "\xff\xff\xff", 0},
                  Expect::Local, false, true},
        CloudCase{"ArchiveWithoutGameData", 1000, ArchiveAnswer(1, 2000),
                  ArchiveAnswer(1, 2000, R"({"Data":"{}"})"), Expect::Local, false, true},
        CloudCase{"ArchiveGameDataNotASave", 1000, ArchiveAnswer(1, 2000),
                  ArchiveAnswer(1, 2000, ArchiveText("[1, 2, 222]")), Expect::Local, false, true},
        CloudCase{"ArchiveNotJson", 1000, ArchiveAnswer(1, 2000),
                  ArchiveAnswer(1, 2000, "GameData=222"), Expect::Local, false, true}),
    [](const auto& param) { return std::string(param.param.name); });

// These tests take no parameter, so they must not call GetParam().
class LoadingCloudDataFlowTest : public LoadingCloudDataTest {};

// The block sits on the NetworkFun singleton and outlasts a run. The first run sets it through
// status 500; the second gets version 500 against local 1000, a clear result that keeps the local
// save and lifts the block.
TEST_F(LoadingCloudDataFlowTest, ALaterSuccessfulComparisonTurnsUploadsBackOn) {
    WriteLocal(1000);
    PointAt(server.BaseUrl());
    server.On("get-arch-v", Answer{500, "", 0});
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(NetworkFun::Instance().UploadsBlocked());
    server.On("get-arch-v", ArchiveAnswer(1, 500));
    EXPECT_EQ(Run(), 1);
    EXPECT_FALSE(NetworkFun::Instance().UploadsBlocked());
}

// Covers two separate reasons for not asking. The continuation still has to run once in both, or
// the caller would wait for ever.
TEST_F(LoadingCloudDataFlowTest, WithoutAnAccountOrWithCloudSavingOffNothingIsAsked) {
    PointAt(server.BaseUrl());
    NetworkFun::Instance().CurrRAL.reset();
    ScopedLogCapture log;
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(log.Contains("当前未登录"));

    // Logging in again leaves the cloud switch as the only reason for the second run to ask
    // nothing.
    LogInAsGuest();
    TheGameUtils::IS_CLOUD_ARCHIVE = 0;
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(OnDisk(), Json({{"Version", 100}}));
    // The server keeps the requests of both runs, so one check at the end covers them together.
    EXPECT_TRUE(server.Received("get-arch-v").empty());
}

// Follows one successful replacement, local 1000 against remote 2000, through the version answer,
// the comparison, the archive request and its callback.
TEST_F(LoadingCloudDataFlowTest, TheComparisonLogsWhatItSaw) {
    WriteLocal(1000);
    PointAt(server.BaseUrl());
    server.On("get-arch-v", ArchiveAnswer(1, 2000));
    server.On("get-archive", ArchiveAnswer(1, 2000, kRemoteNewer));
    ScopedLogCapture log;
    EXPECT_EQ(Run(), 1);
    for (const char* line :
         {"远程存档版本号: 2000", "存档版本对比::本地:1000, 远程:2000", "请求远程存档",
          "服务端版本号2000", "GetArchiveCallBack:1", "远程版本号: 2000"})
        EXPECT_TRUE(log.Contains(line)) << line;
}

}  // namespace
}  // namespace quistel
