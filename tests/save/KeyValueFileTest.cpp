/*
 * Drives KeyValueFile through loads, stores, resets and deletes in a temporary data folder, and
 * compares the bytes left on disk with the copy held in memory. Most tests first put a save, a
 * backup or something unreadable in place, then call CacheFile or StoreCache and look at the save,
 * its .bak, the files set aside and the log. The default copy is shared static state: ResetDefault
 * makes the next use load from disk as a new start of the game would. Write failures come from a
 * replaced writer, a file size limit, folder permissions or a killed child process.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "save/KeyValueFile.h"
#include "save/SaveDocument.h"
#include "save/SaveTestSupport.h"

namespace quistel {
namespace {

using test::FilesStartingWith;
using test::FixtureBytes;
using test::ReadBytes;
using test::WriteBytes;
using Json = KeyValueFile::Json;

class KeyValueFileTest : public ::testing::Test {
protected:
    test::SaveFolder folder;
    // Looked up on every call rather than kept as a reference, so that after ResetDefault a test
    // talks to the copy that is loaded afresh.
    KeyValueFile& save() { return KeyValueFile::Default(); }
};

TEST_F(KeyValueFileTest, DefaultFileLivesInTheDataFolderAndFollowsANewEnvironment) {
    EXPECT_EQ(save().Path(), folder.SavePath());
    save().Set("Money", 5);
    {
        test::TestEnvironment other;
        EXPECT_EQ(KeyValueFile::Default().Path(), other.DataDir() / "SaveData.json");
        // The 5 set above was never stored and belongs to the first folder's copy, so it must not
        // show up under the new environment.
        EXPECT_FALSE(KeyValueFile::Default().Get("Money"));
    }
}

TEST_F(KeyValueFileTest, StoredCacheReadsBackExactlyAndLoadsAgain) {
    save().Set("Version", 100);
    save().Set("Skin", "皮肤·二");
    save().Set("UnlockFbIds", Json::array({101, 103}));
    ASSERT_TRUE(save().StoreCache());

    std::string raw = ReadBytes(folder.SavePath());
    EXPECT_EQ(save().ReadRaw(), raw);
    EXPECT_EQ(raw, KeyValueFile::Dump(save().Cache()));
    // The same content always gives the same text: what is uploaded is what comes back.
    ASSERT_TRUE(save().StoreCache());
    EXPECT_EQ(ReadBytes(folder.SavePath()), raw);

    KeyValueFile again(folder.SavePath());
    again.CacheFile();
    EXPECT_EQ(again.Cache(), save().Cache());
}

TEST_F(KeyValueFileTest, WriteRawKeepsTheTextByteForByteAndLeavesMemoryAlone) {
    save().Set("Money", 1);
    // Another layout than ours, as a cloud archive from an older build might have.
    const std::string text = "{\"UT\":\"1700000123\",   \"Money\": 77,\n\t\"Skin\":\"皮肤\"}";
    ASSERT_TRUE(save().WriteRaw(text));
    EXPECT_EQ(save().ReadRaw(), text);
    // WriteRaw changed the file alone, so memory still says 1 while the disk says 77. Only the
    // CacheFile below brings the two together.
    EXPECT_EQ(save().Get("Money"), Json(1));
    save().CacheFile();
    EXPECT_EQ(save().Get("Money"), Json(77));
}

TEST_F(KeyValueFileTest, WriteRawRefusesTextThatIsNotASave) {
    save().Set("Money", 3);
    ASSERT_TRUE(save().StoreCache());
    const std::string before = ReadBytes(folder.SavePath());
    // Being valid JSON is not enough: an array, a number and a string parse but are refused,
    // because a save must be an object. The last text starts with a complete object and is refused
    // for what follows it.
    for (const char* text :
         {"", "garbage", "[1, 2]", "42", "\"text\"", "{\"Money\": 4", "{\"a\":1} trailing"}) {
        ScopedLogCapture log;
        EXPECT_FALSE(save().WriteRaw(text)) << text;
        EXPECT_TRUE(log.Contains("拒绝写入存档文件")) << text;
        EXPECT_EQ(ReadBytes(folder.SavePath()), before) << text;
    }
}

TEST_F(KeyValueFileTest, EnsureWritesTheVersionOnlyWhenTheFileIsMissing) {
    ASSERT_FALSE(save().Exists());
    ASSERT_TRUE(save().EnsureFile());
    EXPECT_EQ(Json::parse(ReadBytes(folder.SavePath())), Json({{"Version", 100}}));

    // The spacing differs from what Dump writes, so the byte comparison below would notice even a
    // rewrite that kept the content.
    WriteBytes(folder.SavePath(), "{\"Money\": 9}");
    ASSERT_TRUE(save().EnsureFile());
    EXPECT_EQ(ReadBytes(folder.SavePath()), "{\"Money\": 9}");
}

TEST_F(KeyValueFileTest, WriteVersionKeepsTheOtherKeysOnDisk) {
    WriteBytes(folder.SavePath(), "{\"Money\": 9, \"Version\": 3}");
    save().CacheFile();
    save().Set("Money", 10);
    ASSERT_TRUE(save().WriteVersion());
    // WriteVersion starts from the file and not from memory: Version goes from 3 to 100 while
    // Money stays 9 on disk, although the cache holds an unsaved 10.
    EXPECT_EQ(Json::parse(ReadBytes(folder.SavePath())), Json({{"Money", 9}, {"Version", 100}}));
    EXPECT_EQ(save().Get("Money"), Json(10));
}

TEST_F(KeyValueFileTest, ResetLeavesOnlyTheVersionOnDiskAndInMemory) {
    save().Set("Money", 500);
    save().Set("UT", "1700000000");
    ASSERT_TRUE(save().StoreCache());
    // The first store finds no earlier file to keep, so it takes a second one to make the backup
    // that the reset has to remove.
    ASSERT_TRUE(save().StoreCache());
    ASSERT_TRUE(std::filesystem::exists(folder.BackupPath()));

    ASSERT_TRUE(save().ResetFile());
    EXPECT_EQ(save().Cache(), Json({{"Version", 100}}));
    EXPECT_EQ(Json::parse(ReadBytes(folder.SavePath())), Json({{"Version", 100}}));
    // The player asked for the save to be gone: no backup may bring it back.
    EXPECT_FALSE(std::filesystem::exists(folder.BackupPath()));
    // The defaults passed in come back only if the keys are really gone; the stored values were
    // "1700000000" and 500.
    SaveFileStorage storage;
    EXPECT_EQ(storage.Load<std::string>("UT", "0"), "0");
    EXPECT_EQ(storage.Load<int>("Money", 9), 9);
}

TEST_F(KeyValueFileTest, EachStoreKeepsThePreviousFileAsTheBackup) {
    save().Set("Money", 1);
    ASSERT_TRUE(save().StoreCache());
    const std::string first = ReadBytes(folder.SavePath());
    EXPECT_FALSE(std::filesystem::exists(folder.BackupPath()));

    save().Set("Money", 2);
    ASSERT_TRUE(save().StoreCache());
    EXPECT_EQ(ReadBytes(folder.BackupPath()), first);
    EXPECT_EQ(Json::parse(ReadBytes(folder.SavePath()))["Money"], 2);
}

TEST_F(KeyValueFileTest, ASaveTheReaderWouldRefuseIsNotWrittenAndTheLastOneStays) {
    save().Set("Money", 1);
    ASSERT_TRUE(save().StoreCache());
    const std::string loadable = ReadBytes(folder.SavePath());

    // The value alone is as long as the limit, so its key, quotes and braces push the whole text
    // over it.
    save().Set("Skin", std::string(SaveDocument::Limits{}.maxBytes, 'x'));
    EXPECT_FALSE(save().StoreCache());
    ASSERT_TRUE(save().LastStoreFailure().has_value());
    EXPECT_EQ(save().LastStoreFailure()->cause, EFBIG);
    EXPECT_EQ(ReadBytes(folder.SavePath()), loadable);
    // Drops the oversized value still held in memory, so that the 1 below can only come from the
    // file.
    KeyValueFile::ResetDefault();
    EXPECT_EQ(save().Get("Money"), Json(1));
}

// One unreadable save: the name becomes the test's suffix, and the bytes go into the file
// unchanged.
struct BadFileCase {
    const char* name;
    std::string bytes;
};

// GoogleTest finds this overload by argument lookup and prints the name; otherwise it would print
// the bytes, which run to megabytes in one case.
void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << c.name;
}

class BadSaveFileTest : public KeyValueFileTest,
                        public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadSaveFileTest, IsKeptAsideAndTheBackupIsLoadedAndPutBack) {
    const std::string good = FixtureBytes("good.json");
    const std::string bad = GetParam().bytes;
    WriteBytes(folder.BackupPath(), good);
    WriteBytes(folder.SavePath(), bad);

    // The capture has to be in place before the load, since the messages checked below are written
    // during it.
    ScopedLogCapture log;
    save().CacheFile();

    EXPECT_EQ(save().Cache(), Json::parse(good));
    // Exactly one file set aside with the same bytes means the bad save was moved, neither deleted
    // nor altered, before the backup's content took its place.
    auto aside = FilesStartingWith(folder.env.DataDir(), "SaveData.json.broken-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), bad);
    EXPECT_EQ(Json::parse(ReadBytes(folder.SavePath())), Json::parse(good));
    EXPECT_TRUE(log.Contains("存档文件 " + folder.SavePath().string() + " 无法读取"));
    EXPECT_TRUE(log.Contains("已原样移到 " + aside[0].string() + " 保留，改为读取备份 " +
                             folder.BackupPath().string()));

    // Caching again (the boot does so twice) still finds the restored save.
    KeyValueFile::ResetDefault();
    EXPECT_EQ(save().Cache(), Json::parse(good));
}

// The cases fail at different depths. Some are not JSON at all, and "notAnObject" parses but has
// the wrong root. A repeated key is refused outright, so neither 1 nor 2000000000 wins, and
// "wrongKindOfValue" gives UnlockFbIds a string where a save holds an array. The last one carries
// 9 << 20, or 9437184, filler bytes to pass the size limit.
INSTANTIATE_TEST_SUITE_P(
    KilledOrDamaged, BadSaveFileTest,
    ::testing::Values(
        BadFileCase{"torn", FixtureBytes("torn.json")},
        BadFileCase{"garbage", FixtureBytes("garbage.bin")}, BadFileCase{"empty", ""},
        BadFileCase{"notAnObject", "[100, \"UT\"]"},
        // Copying or writing a value this deep would run the stack out on every start.
        BadFileCase{"nestedTooDeep",
                    "{\"Money\": 1, \"x\": " + std::string(100000, '[') +
                        std::string(100000, ']') + "}"},
        BadFileCase{"twiceTheSameKey", "{\"Money\": 1, \"Money\": 2000000000}"},
        BadFileCase{"wrongKindOfValue", "{\"Money\": 5, \"UnlockFbIds\": \"101\"}"},
        BadFileCase{"largerThanASave", "{\"Skin\": \"" + std::string(9u << 20, 'x') + "\"}"}),
    [](const auto& param) { return std::string(param.param.name); });

// Something that is not a file where the save should be: nothing may wait on it or read it
// without end.
struct NotAFileCase {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing. They return
    // void, which ASSERT_EQ needs inside them.
    void (*make)(const std::filesystem::path& where);
};

void PrintTo(const NotAFileCase& c, std::ostream* os) {
    *os << c.name;
}

// Opening a pipe for reading normally blocks until a writer comes, /dev/zero never reaches an end,
// and a folder can be opened but not read as a file. A load that skips the check of the file type
// would hang or run out of memory on the first two.
const NotAFileCase kNotAFile[] = {
    {"pipe", [](const std::filesystem::path& where) { ASSERT_EQ(::mkfifo(where.c_str(), 0600), 0); }},
    {"endlessDevice",
     [](const std::filesystem::path& where) { std::filesystem::create_symlink("/dev/zero", where); }},
    {"folder", [](const std::filesystem::path& where) { std::filesystem::create_directory(where); }},
};

class NotAFileTest : public KeyValueFileTest, public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(NotAFileTest, InPlaceOfTheSaveIsMovedAsideAndTheBackupLoaded) {
    const std::string good = FixtureBytes("good.json");
    WriteBytes(folder.BackupPath(), good);
    GetParam().make(folder.SavePath());

    ScopedLogCapture log;
    save().CacheFile();

    EXPECT_EQ(save().Cache(), Json::parse(good));
    // The entry is moved by name, whatever its type, which frees the path for the regular file
    // written from the backup.
    EXPECT_EQ(FilesStartingWith(folder.env.DataDir(), "SaveData.json.broken-").size(), 1u);
    EXPECT_EQ(Json::parse(ReadBytes(folder.SavePath())), Json::parse(good));
    EXPECT_TRUE(log.Contains("not a regular file"));
}

TEST_P(NotAFileTest, InPlaceOfTheBackupLeavesAnEmptySave) {
    WriteBytes(folder.SavePath(), FixtureBytes("torn.json"));
    GetParam().make(folder.BackupPath());

    save().CacheFile();

    // With neither file usable the cache is an empty object, not null, and does not even hold a
    // Version. The unusable backup is set aside under its own .bak.broken- name.
    EXPECT_EQ(save().Cache(), Json::object());
    EXPECT_EQ(FilesStartingWith(folder.env.DataDir(), "SaveData.json.bak.broken-").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(InPlaceOfAFile, NotAFileTest, ::testing::ValuesIn(kNotAFile),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(KeyValueFileTest, AMissingFileWithAGoodBackupLoadsTheBackupAndKeepsIt) {
    const std::string good = FixtureBytes("good.json");
    WriteBytes(folder.BackupPath(), good);

    ScopedLogCapture log;
    save().CacheFile();

    EXPECT_EQ(save().Cache(), Json::parse(good));
    EXPECT_EQ(Json::parse(ReadBytes(folder.SavePath())), Json::parse(good));
    // A missing save is reported differently from an unreadable one, and there is nothing to set
    // aside here.
    EXPECT_TRUE(log.Contains("存档文件 " + folder.SavePath().string() + " 不存在，改为读取备份"));
    // The session's first save keeps the player's progress as the backup, not a new player.
    ASSERT_TRUE(save().StoreCache());
    EXPECT_EQ(Json::parse(ReadBytes(folder.BackupPath())), Json::parse(good));
}

TEST_F(KeyValueFileTest, WhenTheBackupIsBadTooBothAreKeptAndTheSaveStartsEmpty) {
    WriteBytes(folder.SavePath(), FixtureBytes("torn.json"));
    WriteBytes(folder.BackupPath(), FixtureBytes("garbage.bin"));

    ScopedLogCapture log;
    save().CacheFile();

    EXPECT_EQ(save().Cache(), Json::object());
    EXPECT_EQ(FilesStartingWith(folder.env.DataDir(), "SaveData.json.broken-").size(), 1u);
    auto backupAside = FilesStartingWith(folder.env.DataDir(), "SaveData.json.bak.broken-");
    ASSERT_EQ(backupAside.size(), 1u);
    EXPECT_EQ(ReadBytes(backupAside[0]), FixtureBytes("garbage.bin"));
    EXPECT_TRUE(log.Contains("备份 " + folder.BackupPath().string() + " 也已损坏"));
    // Contains looks at the text alone, so the entries are walked to find one that has both the
    // error level and the message about starting empty.
    bool errorLevel = false;
    for (const auto& e : log.Sink().Entries())
        if (e.level == spdlog::level::err && e.text.find("存档从空白开始") != std::string::npos)
            errorLevel = true;
    EXPECT_TRUE(errorLevel);
}

TEST_F(KeyValueFileTest, ABadFileIsNeverDeletedEvenWhenItHappensTwice) {
    WriteBytes(folder.SavePath(), "first bad");
    save().CacheFile();
    WriteBytes(folder.SavePath(), "second bad");
    save().CacheFile();
    auto aside = FilesStartingWith(folder.env.DataDir(), "SaveData.json.broken-");
    // The second move has to pick a name not yet taken, or it would replace the first bad file and
    // only one would be left.
    ASSERT_EQ(aside.size(), 2u);
    // Compared as a set, because the names do not promise which of the two files is listed first.
    std::set<std::string> contents{ReadBytes(aside[0]), ReadBytes(aside[1])};
    EXPECT_EQ(contents, (std::set<std::string>{"first bad", "second bad"}));
}

TEST_F(KeyValueFileTest, StoringOverADamagedFileKeepsItAsideAndKeepsTheGoodBackup) {
    const std::string good = FixtureBytes("good.json");
    WriteBytes(folder.BackupPath(), good);
    save().Set("Money", 8);
    // Written after the copy in memory was set up, so it is StoreCache and not a load that meets
    // the torn file. It must not become the backup, which would cost the last good one.
    WriteBytes(folder.SavePath(), FixtureBytes("torn.json"));

    ASSERT_TRUE(save().StoreCache());
    EXPECT_EQ(ReadBytes(folder.BackupPath()), good);
    auto aside = FilesStartingWith(folder.env.DataDir(), "SaveData.json.broken-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), FixtureBytes("torn.json"));
}

// Writes half of the bytes and then fails the way a full disk does.
bool FullDiskWriter(int fd, std::string_view bytes) {
    auto half = bytes.substr(0, bytes.size() / 2);
    if (::write(fd, half.data(), half.size()) < 0) return false;
    // Set after the write, which may change errno itself. A writer reports failure by returning
    // false and leaving the cause in errno, and the log line checked by the caller comes from
    // that.
    errno = ENOSPC;
    return false;
}

TEST_F(KeyValueFileTest, AFailedWriteLeavesTheOldFileAndReportsFailure) {
    save().Set("Money", 1);
    ASSERT_TRUE(save().StoreCache());
    const std::string before = ReadBytes(folder.SavePath());

    save().Set("Money", 2);
    // The writer stays in place for all three calls below, so StoreCache, WriteRaw and
    // WriteVersion each have to leave the file alone when it fails.
    save().SetWriter(FullDiskWriter);
    ScopedLogCapture log;
    EXPECT_FALSE(save().StoreCache());
    EXPECT_FALSE(save().WriteRaw("{\"Money\": 3}"));
    EXPECT_FALSE(save().WriteVersion());

    EXPECT_EQ(ReadBytes(folder.SavePath()), before);
    // The one successful store had nothing to back up, so a backup here would mean a failed store
    // had already started replacing files.
    EXPECT_FALSE(std::filesystem::exists(folder.BackupPath()));
    EXPECT_TRUE(FilesStartingWith(folder.env.DataDir(), "SaveData.json.tmp").empty());
    EXPECT_TRUE(
        log.Contains("写入存档文件 " + folder.SavePath().string() + " 失败，原文件保持不变"));
    EXPECT_TRUE(log.Contains(std::strerror(ENOSPC)));
}

// Fails every write with `cause`, as the disk or the system would.
AtomicFile::WriteFn FailingWith(int cause) {
    // The cause is captured by value because the writer outlives this call. It writes nothing,
    // unlike FullDiskWriter, which leaves a partial file to clean up.
    return [cause](int, std::string_view) {
        errno = cause;
        return false;
    };
}

TEST_F(KeyValueFileTest, AFailedStoreSaysWhyUntilAStoreSucceeds) {
    for (int cause : {ENOSPC, EDQUOT, EROFS, EFBIG, EIO}) {
        SCOPED_TRACE(std::strerror(cause));
        save().SetWriter(FailingWith(cause));
        EXPECT_FALSE(save().StoreCache());
        ASSERT_TRUE(save().LastStoreFailure());
        EXPECT_EQ(save().LastStoreFailure()->cause, cause);
        EXPECT_NE(save().LastStoreFailure()->detail.find(std::strerror(cause)), std::string::npos);
        // A null writer brings back the normal one, so the next store succeeds and has to clear
        // the failure, leaving nothing over for the next cause in the loop.
        save().SetWriter(nullptr);
        EXPECT_TRUE(save().StoreCache());
        EXPECT_FALSE(save().LastStoreFailure());
    }
}

TEST_F(KeyValueFileTest, AFileSizeLimitFailsTheStoreLikeAFullDisk) {
    save().Set("Money", 1);
    ASSERT_TRUE(save().StoreCache());
    const std::string before = ReadBytes(folder.SavePath());

    // The size limit holds for the whole process and the lowered hard limit cannot in general be
    // raised again, so it is set in a child only.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the limit raises SIGXFSZ, which ends the process by default. Once it is
        // ignored, the write fails with EFBIG instead and the store can report it.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        save().Set("Skin", std::string(4096, 'x'));
        // The child answers through its exit code, since a failed expectation there would not
        // reach the parent. It leaves by _exit, which runs no destructors, so it cannot tear down
        // the fixture the parent still uses.
        bool failedLikeAFullDisk = !save().StoreCache() && save().LastStoreFailure() &&
                                   save().LastStoreFailure()->cause == EFBIG;
        ::_exit(failedLikeAFullDisk ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Checked first because an exit status means something only for a process that ended by
    // itself.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(folder.SavePath()), before);
    EXPECT_TRUE(FilesStartingWith(folder.env.DataDir(), "SaveData.json.tmp").empty());
}

TEST_F(KeyValueFileTest, AReadOnlyDataFolderFailsTheStoreWithoutHarm) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    save().Set("Money", 1);
    ASSERT_TRUE(save().StoreCache());
    const std::string before = ReadBytes(folder.SavePath());
    // Without write permission on the folder no temporary file can be created in it and nothing
    // can be renamed, while the save itself can still be read.
    std::filesystem::permissions(folder.env.DataDir(), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_exec);
    save().Set("Money", 2);
    bool stored = save().StoreCache();
    // Permissions come back before anything is checked, so that the folder can be cleaned up even
    // when an expectation fails. The result waits in a variable until then.
    std::filesystem::permissions(folder.env.DataDir(), std::filesystem::perms::owner_all);
    EXPECT_FALSE(stored);
    EXPECT_EQ(ReadBytes(folder.SavePath()), before);
}

TEST_F(KeyValueFileTest, AKillDuringTheWriteLeavesTheOldSaveWhole) {
    save().Set("Money", 1);
    ASSERT_TRUE(save().StoreCache());
    const std::string before = ReadBytes(folder.SavePath());

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        save().Set("Money", 2);
        // Stops the child in the middle of writing the temporary file. SIGKILL cannot be caught,
        // so no cleanup code runs, and the return is there only to give the lambda its result
        // type.
        save().SetWriter([](int fd, std::string_view bytes) {
            auto half = bytes.substr(0, bytes.size() / 2);
            (void)::write(fd, half.data(), half.size());
            ::raise(SIGKILL);
            return true;
        });
        save().StoreCache();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(ReadBytes(folder.SavePath()), before);
    // Has to be checked before ResetDefault, because the load that follows removes the leftover.
    ASSERT_EQ(FilesStartingWith(folder.env.DataDir(), "SaveData.json.tmp").size(), 1u);
    KeyValueFile::ResetDefault();
    EXPECT_EQ(save().Get("Money"), Json(1));
    // The half-written temporary file of the killed run is cleared away at the next load.
    EXPECT_TRUE(FilesStartingWith(folder.env.DataDir(), "SaveData.json.tmp").empty());
}

TEST_F(KeyValueFileTest, TextThatIsNotUtf8DoesNotStopTheSave) {
    // The bytes ff and fe never occur in UTF-8, and the JSON library's default dump throws on
    // them. The test asks only that the key survives, not that its bytes do.
    save().Set("Skin", std::string("bad\xff\xfe"));
    ASSERT_TRUE(save().StoreCache());
    KeyValueFile again(folder.SavePath());
    again.CacheFile();
    EXPECT_TRUE(again.Get("Skin").has_value());
}

TEST_F(KeyValueFileTest, DeleteRemovesTheFileAndItsBackup) {
    save().Set("Money", 1);
    ASSERT_TRUE(save().StoreCache());
    ASSERT_TRUE(save().StoreCache());
    ASSERT_TRUE(save().DeleteFile());
    EXPECT_FALSE(save().Exists());
    EXPECT_FALSE(std::filesystem::exists(folder.BackupPath()));
    EXPECT_FALSE(save().ReadRaw().has_value());
    // Deleting when neither file is there counts as success.
    EXPECT_TRUE(save().DeleteFile());
}

// A store writes only the members that changed since the last one; the file must still be
// the whole copy, byte for byte as Dump writes it.
TEST_F(KeyValueFileTest, EveryStoreWritesTheWholeCopyAfterAnyChanges) {
    // Each round adds or replaces members on top of the earlier ones, and the second changes
    // nothing at all. Later rounds turn a nested object into an empty one, use a key with quotes,
    // a line break and a backslash, and replace good text with invalid UTF-8, so text kept from an
    // earlier store would show up if it were out of date.
    const std::vector<std::vector<std::pair<std::string, Json>>> rounds = {
        {{"Version", 100}, {"UT", "1700000000"}, {"Skin", "皮肤·二"}},
        {},
        {{"Chapter", Json::parse(R"({"1": {"PassPart": {"1": 6, "2": 4}, "Rewarded": {}, "Index": 2}})")},
         {"UnlockFbIds", Json::array()},
         {"RedDict", Json::parse(R"({"1": [20001, 20002], "2": []})")}},
        {{"UT", "1700000060"}, {"Money", 5}},
        {{"Chapter", Json::object()}, {"a \"quoted\"\nkey\\", Json::array({Json::object(), "x\ny"})}},
        {{"Skin", std::string("bad\xff\xfe")}, {"BagDict", Json::parse(R"({"30001": {"Count": 3}})")}},
    };
    for (std::size_t round = 0; round < rounds.size(); ++round) {
        SCOPED_TRACE(round);
        for (const auto& [key, value] : rounds[round]) save().Set(key, value);
        ASSERT_TRUE(save().StoreCache());
        EXPECT_EQ(ReadBytes(folder.SavePath()), KeyValueFile::Dump(save().Cache()));
    }
    // A load replaces the whole copy, so the store after it must not build on member text from
    // before.
    save().CacheFile();
    save().Set("Money", 6);
    ASSERT_TRUE(save().StoreCache());
    EXPECT_EQ(ReadBytes(folder.SavePath()), KeyValueFile::Dump(save().Cache()));
}

// Writes `bytes` over the file the way another program would.
using OutsideChange = void (*)(const std::filesystem::path& file, const std::string& bytes);

struct OutsideChangeCase {
    const char* name;
    OutsideChange change;
    // The bytes written are those of a good save rather than torn ones.
    bool good;
};

void PrintTo(const OutsideChangeCase& c, std::ostream* os) { *os << c.name; }

void InPlace(const std::filesystem::path& file, const std::string& bytes) { WriteBytes(file, bytes); }

// A sync tool that puts back the time the file had where it came from.
void InPlaceWithAnOlderTime(const std::filesystem::path& file, const std::string& bytes) {
    WriteBytes(file, bytes);
    // The first entry is the access time and the second the modification time. Both lie before the
    // store just made, so a check that only asks whether the file became newer would miss this
    // change.
    const timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// A new file renamed into place, as a careful program or a cloud download does.
void ByRename(const std::filesystem::path& file, const std::string& bytes) {
    // Kept in the same folder because a rename replaces the target in one step only within one
    // file system. The path then leads to a different file, not to the old one with new content.
    const std::filesystem::path temp = file.string() + ".outside";
    WriteBytes(temp, bytes);
    std::filesystem::rename(temp, file);
}

// The change, and whether the copy last read the file (a new start) rather than wrote it.
class OutsideChangeTest : public KeyValueFileTest,
                          public ::testing::WithParamInterface<std::tuple<OutsideChangeCase, bool>> {
protected:
    const OutsideChangeCase& Change() const { return std::get<0>(GetParam()); }
};

// The file on disk is only taken for the one this copy last read or wrote while nothing else
// has touched it: a torn file written since is kept aside and the good backup stays, and a
// good save written since becomes the backup.
TEST_P(OutsideChangeTest, TheNextStoreLooksAtTheFileAgain) {
    // Two stores give a known start: the save holds 2 and the backup holds 1.
    save().Set("Money", 1);
    ASSERT_TRUE(save().StoreCache());
    const std::string first = ReadBytes(folder.SavePath());
    save().Set("Money", 2);
    ASSERT_TRUE(save().StoreCache());
    const std::string second = ReadBytes(folder.SavePath());
    ASSERT_EQ(ReadBytes(folder.BackupPath()), first);
    if (std::get<1>(GetParam())) {
        KeyValueFile::ResetDefault();
        // Besides checking the value, this makes the new copy read the file now, before the
        // outside change; a later load would see the changed file from the start.
        ASSERT_EQ(save().Get("Money"), Json(2));
    }

    // Of the same size as the file, so that only its stamp tells the change.
    std::string outside = Change().good ? second : FixtureBytes("torn.json");
    if (Change().good) {
        // Relies on Dump putting a space after the colon. If the text were not found, replace
        // would throw instead of quietly leaving the file unchanged. Swapping 2 for 7 keeps the
        // length.
        const std::string money = "\"Money\": 2";
        outside.replace(outside.find(money), money.size(), "\"Money\": 7");
    } else {
        // Cuts the torn text or fills it up with spaces to the same length; it stays torn either
        // way.
        outside.resize(second.size(), ' ');
    }
    ASSERT_EQ(outside.size(), second.size());
    Change().change(folder.SavePath(), outside);

    save().Set("Money", 3);
    ASSERT_TRUE(save().StoreCache());
    EXPECT_EQ(Json::parse(ReadBytes(folder.SavePath()))["Money"], 3);
    const auto aside = FilesStartingWith(folder.env.DataDir(), "SaveData.json.broken-");
    // A good outside save, with Money 7, is kept as the backup like one of the game's own. A torn
    // one goes aside, and the backup stays at Money 1 because the save with 2 was already lost to
    // the outside change.
    if (Change().good) {
        EXPECT_EQ(ReadBytes(folder.BackupPath()), outside);
        EXPECT_TRUE(aside.empty());
    } else {
        EXPECT_EQ(ReadBytes(folder.BackupPath()), first);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), outside);
    }
}

// Five changes, each after a store and after a load, make ten tests. The older-time cases are
// there for both good and torn bytes.
INSTANTIATE_TEST_SUITE_P(
    Changes, OutsideChangeTest,
    ::testing::Combine(::testing::Values(OutsideChangeCase{"TornInPlace", InPlace, false},
                                         OutsideChangeCase{"TornInPlaceWithAnOlderTime", InPlaceWithAnOlderTime, false},
                                         OutsideChangeCase{"TornByRename", ByRename, false},
                                         OutsideChangeCase{"GoodInPlaceWithAnOlderTime", InPlaceWithAnOlderTime, true},
                                         OutsideChangeCase{"GoodByRename", ByRename, true}),
                       ::testing::Bool()),
    [](const auto& p) {
        // Joins both parameters, since the names have to be unique and may not hold spaces or
        // punctuation.
        return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "AfterALoad" : "AfterAStore");
    });

TEST_F(KeyValueFileTest, AFileRemovedSinceTheLastStoreLeavesTheBackupAlone) {
    save().Set("Money", 1);
    ASSERT_TRUE(save().StoreCache());
    const std::string first = ReadBytes(folder.SavePath());
    // Stores the same content once more only to turn the first file into the backup.
    ASSERT_TRUE(save().StoreCache());
    std::filesystem::remove(folder.SavePath());

    save().Set("Money", 2);
    ASSERT_TRUE(save().StoreCache());
    // With no file at the save's path there is nothing new to back up, and the old backup must be
    // neither dropped nor replaced.
    EXPECT_EQ(ReadBytes(folder.BackupPath()), first);
    EXPECT_EQ(Json::parse(ReadBytes(folder.SavePath()))["Money"], 2);
}

// A value the reader would refuse is still written, as before; but the file it went into is
// no good backup, and the next store keeps it aside instead.
TEST_F(KeyValueFileTest, AStoredFileTheReaderRefusesNeverBecomesTheBackup) {
    save().Set("Money", 1);
    ASSERT_TRUE(save().StoreCache());
    const std::string good = ReadBytes(folder.SavePath());
    // Money is a number in a save, so the reader refuses this text, yet StoreCache does not check
    // kinds of values and succeeds.
    save().Set("Money", "many");
    ASSERT_TRUE(save().StoreCache());
    const std::string refused = ReadBytes(folder.SavePath());
    // At this point the backup is still right: the store of "many" found the good file in place
    // and kept that one. The test turns on the store after it.
    ASSERT_EQ(ReadBytes(folder.BackupPath()), good);

    save().Set("Money", 2);
    ASSERT_TRUE(save().StoreCache());
    EXPECT_EQ(ReadBytes(folder.BackupPath()), good);
    const auto aside = FilesStartingWith(folder.env.DataDir(), "SaveData.json.broken-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), refused);
}

}  // namespace
}  // namespace quistel
