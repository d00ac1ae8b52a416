/*
 * Tests ServerStore directly, without a server, and runs each test against both SQLite and
 * Postgres. The fixture opens stores on one database, and Query looks at or alters the tables
 * beneath them, so the tests can check both what the store reports and what it keeps. They cover
 * accounts and their passwords, the rule that only a newer archive becomes current, the trimmed
 * history, writers racing on one or two stores, and refusals to open. Several tests close a store
 * and open it again, so that the answers must come from the database.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "StoreFixture.h"
#include "server/PasswordCipher.h"

namespace quistel::test {
namespace {

using Status = ServerStore::Status;
using Stored = ServerStore::StoredArchive;

constexpr std::int64_t kNow = 1'718'424'000;

// Derives the check from the text, so a test can work out which check belongs to an archive it
// reads back and notice one that was mixed up.
std::string CheckOf(const std::string& text) {
    std::string check = "check-";
    check += text;
    return check;
}

// Builds an upload whose saved time follows from its version: version 60 is saved at kNow + 60.
// The final 0 is restoredFrom, meaning that the archive was not restored from another one.
Stored Archive(std::int64_t version, const std::string& text) {
    return Stored{version, text, CheckOf(text), kNow + version, 0};
}

// Keeps the order of the list, so comparing the result also checks how the history is sorted.
std::vector<std::int64_t> Versions(const std::vector<Stored>& archives) {
    std::vector<std::int64_t> versions;
    for (const Stored& archive : archives) versions.push_back(archive.version);
    return versions;
}

using ServerStoreTest = StoreFixture;

TEST_P(ServerStoreTest, AccountsKeepTheirPasswordsEncipheredAndTheirVerdicts) {
    auto store = OpenOrFail();
    ASSERT_TRUE(store);
    const auto first = store->CreateAccount("Same1Password2AB", kNow);
    // The same password is used twice on purpose: the two accounts must read back alike and yet
    // look different in the table.
    const auto second = store->CreateAccount("Same1Password2AB", kNow);
    ASSERT_TRUE(first.Ok());
    ASSERT_TRUE(second.Ok());
    EXPECT_GT(first.value, 0);
    EXPECT_NE(first.value, second.value);

    EXPECT_EQ(store->Password(first.value).value, "Same1Password2AB");
    EXPECT_EQ(store->Password(second.value).value, "Same1Password2AB");
    const std::string sealedFirst =
        Query("SELECT password FROM accounts WHERE uid = " + std::to_string(first.value));
    const std::string sealedSecond =
        Query("SELECT password FROM accounts WHERE uid = " + std::to_string(second.value));
    EXPECT_EQ(sealedFirst.find("Same1Password2AB"), std::string::npos) << sealedFirst;
    EXPECT_NE(sealedFirst, sealedSecond) << "one password must not look alike in two accounts";

    EXPECT_EQ(store->RealNameOf(first.value).value, ServerStore::RealName::NotChecked);
    EXPECT_EQ(store->SetRealName(first.value, ServerStore::RealName::Minor, kNow), Status::Ok);
    EXPECT_EQ(store->RealNameOf(first.value).value, ServerStore::RealName::Minor);
    // The verdict set for the first account must not reach the second.
    EXPECT_EQ(store->RealNameOf(second.value).value, ServerStore::RealName::NotChecked);

    // An id that was not given out. Reads and writes for it must say Missing, and must neither
    // fail nor create the account.
    const std::int32_t nobody = second.value + 100;
    EXPECT_EQ(store->Password(nobody).status, Status::Missing);
    EXPECT_EQ(store->RealNameOf(nobody).status, Status::Missing);
    EXPECT_EQ(store->SetRealName(nobody, ServerStore::RealName::Adult, kNow), Status::Missing);
    EXPECT_EQ(store->Archives(nobody).status, Status::Missing);
    EXPECT_EQ(store->SaveArchive(nobody, Archive(5, "x")), Status::Missing);

    // A password damaged in the database is a failure, not another password.
    Query("UPDATE accounts SET password = 'g1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA' WHERE uid = " +
          std::to_string(second.value));
    // The account exists and its password cannot be deciphered, so the answer is Failed; Missing
    // would wrongly say that there is no such account.
    EXPECT_EQ(store->Password(second.value).status, Status::Failed);
}

TEST_P(ServerStoreTest, OnlyANewerArchiveReplacesTheCurrentOne) {
    auto store = OpenOrFail();
    ASSERT_TRUE(store);
    const std::int32_t uid = store->CreateAccount("pw", kNow).value;
    EXPECT_EQ(store->ArchiveVersion(uid).status, Status::Missing);
    EXPECT_EQ(store->LoadArchive(uid).status, Status::Missing);
    // An account without archives has an empty history, which is a success. The two calls above
    // ask for one archive and so answer Missing.
    EXPECT_TRUE(store->Archives(uid).Ok());
    EXPECT_TRUE(store->Archives(uid).value.empty());

    struct Step {
        const char* what;
        Stored upload;
        Status status;
        std::int64_t currentVersion;
        const char* currentText;
        std::vector<std::int64_t> history;
    };
    // The steps run in order on one account, each starting from what the last one left. Repeating
    // the current archive exactly is Ok and adds no history entry, so a client may safely send an
    // upload again. With the same version but another text or check, it is Outdated. Version
    // 2,200,000,000 lies above the 32-bit limit of 2,147,483,647, and the last step pushes out
    // version 100 because three archives are kept.
    const Step steps[] = {
        {"the first", Archive(100, "a"), Status::Ok, 100, "a", {100}},
        {"an older one", Archive(90, "old"), Status::Outdated, 100, "a", {100}},
        {"the same one again", Archive(100, "a"), Status::Ok, 100, "a", {100}},
        {"the same version, other content", Archive(100, "other"), Status::Outdated, 100, "a",
         {100}},
        {"the same text and version, another check", Stored{100, "a", "forged", kNow, 0},
         Status::Outdated, 100, "a", {100}},
        {"a newer one", Archive(101, "b"), Status::Ok, 101, "b", {101, 100}},
        {"the one before it again", Archive(100, "a"), Status::Outdated, 101, "b", {101, 100}},
        {"beyond 2038", Archive(2'200'000'000, "c"), Status::Ok, 2'200'000'000, "c",
         {2'200'000'000, 101, 100}},
        {"one more: the oldest goes", Archive(2'200'000'001, "d"), Status::Ok, 2'200'000'001, "d",
         {2'200'000'001, 2'200'000'000, 101}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(store->SaveArchive(uid, step.upload), step.status);
        EXPECT_EQ(store->ArchiveVersion(uid).value, step.currentVersion);
        const auto current = store->LoadArchive(uid);
        ASSERT_TRUE(current.Ok());
        EXPECT_EQ(current.value.version, step.currentVersion);
        EXPECT_EQ(current.value.archive, step.currentText);
        // The check is compared along with the text, since the step with a forged check must not
        // have replaced the stored one.
        EXPECT_EQ(current.value.check, CheckOf(step.currentText));
        EXPECT_EQ(Versions(store->Archives(uid).value), step.history);
    }
}

TEST_P(ServerStoreTest, TheHistoryKeepsEachAccountsNewestArchivesWithTheirTimesAndOrigins) {
    auto store = OpenOrFail();
    ASSERT_TRUE(store);
    const std::int32_t busy = store->CreateAccount("pw", kNow).value;
    const std::int32_t quiet = store->CreateAccount("pw", kNow).value;
    // Saved before the other account's many uploads, so it would be lost if trimming the history
    // counted rows across accounts.
    ASSERT_EQ(store->SaveArchive(quiet, Archive(7, "quiet")), Status::Ok);
    for (std::int64_t version = 1; version <= 6; ++version)
        ASSERT_EQ(store->SaveArchive(busy, Archive(version * 10, std::string("v").append(
                                                                    std::to_string(version)))),
                  Status::Ok);
    // Version 70 carries an earlier saved time than version 60, kNow + 5 against kNow + 60. It
    // still comes first below, as the history is ordered by version and not by time.
    ASSERT_EQ(store->SaveArchive(busy, Stored{70, "restored", "c", kNow + 5, 30}), Status::Ok);

    const auto history = store->Archives(busy);
    ASSERT_TRUE(history.Ok());
    // Seven archives were saved, versions 10 to 70, and the newest three remain.
    ASSERT_EQ(Versions(history.value), (std::vector<std::int64_t>{70, 60, 50}));
    EXPECT_EQ(history.value[0].archive, "restored");
    EXPECT_EQ(history.value[0].saved, kNow + 5);
    // The origin stays recorded although version 30 itself has already left the history.
    EXPECT_EQ(history.value[0].restoredFrom, 30);
    EXPECT_EQ(history.value[1].archive, "v6");
    EXPECT_EQ(history.value[1].saved, kNow + 60);
    EXPECT_EQ(history.value[1].restoredFrom, 0);
    EXPECT_EQ(Versions(store->Archives(quiet).value), (std::vector<std::int64_t>{7}));
}

TEST_P(ServerStoreTest, UploadsThatMeetOnTwoConnectionsLeaveTheNewestCurrent) {
    // Two stores on one database are two servers behind it.
    auto one = OpenOrFail();
    // Both stores are open at the same time, so nothing held in the memory of one can settle a
    // race with the other.
    auto two = OpenOrFail();
    ASSERT_TRUE(one && two);
    std::vector<std::int32_t> uids;
    for (int i = 0; i < 3; ++i) uids.push_back(one->CreateAccount("pw", kNow).value);

    // Six threads send 30 versions for each of 3 accounts, which makes 90 uploads a thread and 540
    // in all.
    constexpr int kThreads = 6;
    constexpr std::int64_t kVersions = 30;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Seeding with the thread's number gives each thread its own order, the same on every
            // run. The interleaving of the threads still varies.
            std::mt19937 random(static_cast<unsigned>(t));
            std::vector<std::pair<std::int32_t, std::int64_t>> uploads;
            for (std::int32_t uid : uids)
                for (std::int64_t v = 1; v <= kVersions; ++v) uploads.emplace_back(uid, v * 1000 + t);
            std::shuffle(uploads.begin(), uploads.end(), random);
            for (const auto& [uid, version] : uploads) {
                // v * 1000 is even, so the choice depends on the thread and the account. For one
                // account the even threads write through one store and the odd threads through the
                // other, which makes the two connections compete for the same rows.
                ServerStore& store = (version + uid) % 2 == 0 ? *one : *two;
                const Status status =
                    store.SaveArchive(uid, Archive(version, std::to_string(uid) + ":" +
                                                                std::to_string(version)));
                // Outdated is expected whenever a newer version got there first. Anything else but
                // Ok is counted in an atomic, to be checked once the threads have ended.
                if (status != Status::Ok && status != Status::Outdated) ++failures;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);

    // The highest version sent is 30 * 1000 + 6 - 1 = 30005. It must win in every account,
    // whatever order the uploads arrived in.
    const std::int64_t newest = kVersions * 1000 + kThreads - 1;
    for (std::int32_t uid : uids) {
        SCOPED_TRACE(uid);
        for (ServerStore* store : {one.get(), two.get()}) {
            const auto current = store->LoadArchive(uid);
            EXPECT_EQ(current.value.version, newest);
            EXPECT_EQ(current.value.archive, std::to_string(uid) + ":" + std::to_string(newest));
        }
        const auto history = Versions(one->Archives(uid).value);
        EXPECT_LE(history.size(), settings_.archiveHistory);
        // Reading backwards must give ascending versions. In a sorted list equal versions would be
        // neighbours, so the check below finds any duplicate.
        EXPECT_TRUE(std::is_sorted(history.rbegin(), history.rend())) << "newest first";
        EXPECT_EQ(std::adjacent_find(history.begin(), history.end()), history.end());
    }
}

TEST_P(ServerStoreTest, WritesThatArriveTogetherAreEachStoredOrRefusedOnTheirOwn) {
    auto store = OpenOrFail();
    ASSERT_TRUE(store);
    constexpr std::size_t kThreads = 16;
    // The vectors have their full size before the threads start, and each thread writes only its
    // own slot, so no lock is needed.
    std::vector<std::int32_t> uids(kThreads);
    std::vector<Status> saved(kThreads), older(kThreads), nobodys(kThreads), verdicts(kThreads);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const std::string name = std::to_string(t);
            const auto made = store->CreateAccount("Password" + name, kNow);
            // A failed registration leaves 0 here, which the check for a positive id reports after
            // the threads have ended.
            uids[t] = made.Ok() ? made.value : 0;
            saved[t] = store->SaveArchive(uids[t], Archive(10, "ten of " + name));
            older[t] = store->SaveArchive(uids[t], Archive(9, "nine of " + name));
            // Ids from 1,000,000 upwards belong to nobody in this test. These writes must be
            // refused as Missing without spoiling the good writes that arrive at the same moment.
            nobodys[t] = store->SaveArchive(1'000'000 + static_cast<std::int32_t>(t),
                                            Archive(10, "nobody's"));
            verdicts[t] = store->SetRealName(uids[t], ServerStore::RealName::Adult, kNow);
        });
    for (auto& thread : threads) thread.join();
    // Closes the store before opening it again, so the checks below read what really reached the
    // database.
    store.reset();

    store = OpenOrFail();
    ASSERT_TRUE(store);
    std::set<std::int32_t> distinct(uids.begin(), uids.end());
    // Sixteen different ids show that no two simultaneous registrations were given the same
    // account.
    EXPECT_EQ(distinct.size(), kThreads);
    for (std::size_t t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        EXPECT_GT(uids[t], 0);
        EXPECT_EQ(saved[t], Status::Ok);
        EXPECT_EQ(older[t], Status::Outdated);
        EXPECT_EQ(nobodys[t], Status::Missing);
        EXPECT_EQ(verdicts[t], Status::Ok);
        EXPECT_EQ(store->Password(uids[t]).value, "Password" + std::to_string(t));
        EXPECT_EQ(store->LoadArchive(uids[t]).value.archive, "ten of " + std::to_string(t));
        EXPECT_EQ(store->RealNameOf(uids[t]).value, ServerStore::RealName::Adult);
    }
}

TEST_P(ServerStoreTest, ArchivesAreKeptPackedAndADamagedOneIsAFailureNotAnArchive) {
    auto store = OpenOrFail();
    ASSERT_TRUE(store);
    const std::int32_t uid = store->CreateAccount("pw", kNow).value;
    std::string save;
    // The 400 pieces differ only in their number, so the text packs well and the size limit below
    // leaves plenty of room.
    for (int i = 0; i < 400; ++i) save += "{\"Furniture" + std::to_string(i) + "\":12},";
    ASSERT_EQ(store->SaveArchive(uid, Archive(10, save)), Status::Ok);
    const std::string where = " FROM archives WHERE uid = " + std::to_string(uid);
    EXPECT_EQ(Query("SELECT text_bytes" + where), std::to_string(save.size()));
    // The packed bytes are in the archive column in SQLite and in the packed column in Postgres.
    // text_bytes holds the unpacked length in both.
    const std::string packedBytes = GetParam() == StoreKind::Sqlite
                                        ? Query("SELECT length(archive)" + where)
                                        : Query("SELECT length(packed)" + where);
    EXPECT_LT(std::stoul(packedBytes), save.size() / 4) << "kept packed";
    EXPECT_EQ(store->LoadArchive(uid).value.archive, save);

    // An archive kept as its text by an earlier server reads as it was.
    Query("INSERT INTO archives (uid, version, archive, archive_check, saved) VALUES (" +
          std::to_string(uid) + ", 5, 'as it was sent', 'c', 0)");
    const auto both = store->Archives(uid);
    ASSERT_TRUE(both.Ok());
    // The inserted row has version 5, so it comes second, after the packed version 10.
    ASSERT_EQ(both.value.size(), 2u);
    EXPECT_EQ(both.value[0].archive, save);
    EXPECT_EQ(both.value[1].archive, "as it was sent");

    // Packed bytes that do not unpack to the length kept beside them are a failure, never a
    // broken save, whatever that length says (and it is never taken for what to set aside).
    const std::string size = std::to_string(save.size());
    // Each entry is put into the UPDATE as an SQL expression. One too many and one too few catch a
    // near miss, while -1 and the largest signed 32-bit number would be harmful as a buffer size.
    for (const std::string& length :
         {size + " + 1", size + " - 1", std::string("-1"), std::string("2147483647")}) {
        SCOPED_TRACE(length);
        Query("UPDATE archives SET text_bytes = " + length + " WHERE version = 10 AND uid = " +
              std::to_string(uid));
        EXPECT_EQ(store->LoadArchive(uid).status, Status::Failed);
        // One damaged archive makes the whole history fail, although the plain one beside it is
        // still readable.
        EXPECT_EQ(store->Archives(uid).status, Status::Failed);
    }
    // The version can be told without unpacking anything, so the damage does not affect it.
    EXPECT_EQ(store->ArchiveVersion(uid).value, 10);
}

TEST_P(ServerStoreTest, AStoreOpensAgainOnlyWithItsOwnKey) {
    std::int32_t uid = 0;
    {
        auto store = OpenOrFail();
        ASSERT_TRUE(store);
        // The store is closed at the end of this block, so every later open has to take its key
        // from the file again.
        uid = store->CreateAccount("KeepMe123", kNow).value;
        ASSERT_EQ(store->SaveArchive(uid, Archive(5, "kept")), Status::Ok);
    }
    struct stat status {};
    ASSERT_EQ(stat(settings_.keyFile.c_str(), &status), 0);
    // The mask leaves the permission bits and drops the file type that st_mode also holds. 0600
    // lets the owner read and write, and nobody else.
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "the key file is its owner's alone";

    const auto key = settings_.keyFile;
    const auto otherKey = dir_ / "other.key";
    std::string ignored;
    // The second key has to exist as a proper key file, or the first case would be refused for a
    // missing key and not for a different one.
    ASSERT_TRUE(PasswordCipher::FromKeyFile(otherKey, true, &ignored)) << ignored;
    struct Case {
        const char* what;
        std::filesystem::path keyFile;
        const char* reason;
    };
    const Case cases[] = {
        {"another key", otherKey, "holds another key"},
        {"a missing key", dir_ / "lost.key", "is missing"},
        {"no key file named", {}, "no password key file"},
    };
    for (const Case& c : cases) {
        // The case without a key file name is run for Postgres only.
        if (c.keyFile.empty() && GetParam() == StoreKind::Sqlite) continue;
        SCOPED_TRACE(c.what);
        settings_.keyFile = c.keyFile;
        std::string error;
        EXPECT_FALSE(Open(&error));
        EXPECT_NE(error.find("cannot open the server database"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "lost.key")) << "a new key would read nothing";

    // With the right key back in place the data must still be readable, which shows that the
    // refused attempts changed nothing.
    settings_.keyFile = key;
    auto store = OpenOrFail();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Password(uid).value, "KeepMe123");
    EXPECT_EQ(store->LoadArchive(uid).value.archive, "kept");
}

TEST_P(ServerStoreTest, AStoreOfALaterVersionIsRefusedAndLeftAsItIs) {
    std::int32_t uid = 0;
    {
        auto store = OpenOrFail();
        ASSERT_TRUE(store);
        uid = store->CreateAccount("pw", kNow).value;
    }
    // Reads the version that the store wrote for itself, so the change below starts from a known
    // state.
    EXPECT_EQ(Query("SELECT max(version) FROM schema_version"),
              std::to_string(ServerStore::kSchemaVersion));
    const std::string later = std::to_string(ServerStore::kSchemaVersion + 1);
    // Makes the tables look as though a server one version ahead had written them.
    Query("UPDATE schema_version SET version = " + later);
    std::string error;
    EXPECT_FALSE(Open(&error));
    EXPECT_NE(error.find("its tables are of version " + later + ", newer than this server's " +
                         std::to_string(ServerStore::kSchemaVersion)),
              std::string::npos)
        << error;
    // Refusing must not write the version back to this server's own, nor touch the accounts.
    EXPECT_EQ(Query("SELECT max(version) FROM schema_version"), later);
    EXPECT_EQ(Query("SELECT count(*) FROM accounts WHERE uid = " + std::to_string(uid)), "1");
}

TEST_P(ServerStoreTest, TwoServersOpeningANewStoreAtOnceShareItsTablesAndKey) {
    std::unique_ptr<ServerStore> stores[2];
    std::string errors[2];
    {
        // The other thread and this one open the same new database together, so both may find it
        // without tables or key. Each writes to its own slot, and the join comes before either
        // slot is read.
        std::thread other([&] { stores[1] = Open(&errors[1]); });
        stores[0] = Open(&errors[0]);
        other.join();
    }
    ASSERT_TRUE(stores[0]) << errors[0];
    ASSERT_TRUE(stores[1]) << errors[1];
    const std::int32_t uid = stores[0]->CreateAccount("SharedPw", kNow).value;
    // A password sealed through one store is opened through the other, which works only if both
    // ended up with the same key.
    EXPECT_EQ(stores[1]->Password(uid).value, "SharedPw");
    // A second row would mean that both had registered a key of their own.
    EXPECT_EQ(Query("SELECT count(*) FROM server_key"), "1");
}

// Runs every TEST_P above once for each kind of database, so a new test has to hold for both or
// branch on GetParam().
INSTANTIATE_TEST_SUITE_P(Stores, ServerStoreTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), KindName);

}  // namespace
}  // namespace quistel::test
