/*
 * Checks which saves may go up to the cloud and in what order. A hook takes the place of the
 * network: it puts each upload in a list, and the test later plays the server by calling the
 * stored answer. Verified() opens uploading for one account at the archive version its save was
 * compared with, and the SyncUT kept in the save file has to bear that out. A stored upload moves
 * this sync point forward, while an answer that the server has newer closes uploading for the
 * session. Callers learn the outcome through their callbacks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "save/CloudArchiveUploader.h"
#include "save/SaveTestSupport.h"

namespace quistel {
namespace {

using Json = KeyValueFile::Json;

constexpr std::int32_t kUid = 4242;

// An upload handed to the network and not answered yet.
struct Sent {
    std::int64_t version;
    std::string archive;
    // Calling this gives the server's reply. Until then the upload counts as under way and later
    // ones wait behind it.
    CloudArchiveUploader::Done answer;
};

class CloudArchiveUploaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CloudArchiveUploader::Reset();
        CloudArchiveUploader::SetHook([this](const AccountIdentity&, const std::string& archive,
                                             std::int64_t version, CloudArchiveUploader::Done done) {
            sent.push_back({version, archive, std::move(done)});
        });
        // Version 1000 matches the SyncUT that SaveAndUpload() writes. Without this call nothing
        // would be sent.
        CloudArchiveUploader::Verified(kUid, 1000);
    }
    void TearDown() override {
        // The hook captured this fixture and is held in static state, so it is taken out before
        // the fixture is destroyed.
        CloudArchiveUploader::SetHook({});
        CloudArchiveUploader::Reset();
    }

    // Writes the save file as version ut and asks for its upload; the results it gets.
    void SaveAndUpload(std::int64_t ut, std::vector<UploadResult>& results) {
        auto& file = KeyValueFile::Default();
        file.Set("UT", std::to_string(ut));
        file.Set("SyncUT", "1000");
        // The file has to be on disk before the upload is asked for, because the save file is what
        // gets sent.
        ASSERT_TRUE(file.StoreCache());
        // The callback keeps a reference to the caller's vector, which therefore has to live until
        // the answer is given.
        CloudArchiveUploader::UploadSaveFile(AccountIdentity{1, kUid, "digest"}, ut,
                                             [&results](UploadResult r) { results.push_back(r); });
    }

    test::SaveFolder folder;
    std::vector<Sent> sent;
};

TEST_F(CloudArchiveUploaderTest, OneUploadAtATimeAndANewerOneTakesThePlaceOfTheOneWaiting) {
    std::vector<UploadResult> quarterHour, pause, quit;
    SaveAndUpload(1900, quarterHour);
    SaveAndUpload(2000, pause);
    SaveAndUpload(2100, quit);
    ASSERT_EQ(sent.size(), 1u) << "the later saves wait for the first answer";
    EXPECT_EQ(sent[0].version, 1900);

    sent[0].answer(UploadResult::Stored);
    EXPECT_EQ(quarterHour, std::vector<UploadResult>{UploadResult::Stored});
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].version, 2100) << "the newest save goes next; the one it replaced never does";
    EXPECT_NE(sent[1].archive.find("2100"), std::string::npos);
    EXPECT_TRUE(pause.empty());

    // The save of version 2000 was never sent itself, but its caller still gets an answer: that of
    // version 2100, which took its place. A failure is passed on and not tried again, so the list
    // stays at two.
    sent[1].answer(UploadResult::Failed);
    EXPECT_EQ(pause, std::vector<UploadResult>{UploadResult::Failed});
    EXPECT_EQ(quit, std::vector<UploadResult>{UploadResult::Failed});
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(CloudArchiveUploaderTest, AStoredUploadBecomesTheSyncPointOfTheSaveItCameFrom) {
    std::vector<UploadResult> first, second;
    SaveAndUpload(1900, first);
    // The next save is written before the first upload is answered.
    SaveAndUpload(2000, second);
    // Only SyncUT may change here. The file already holds version 2000, and writing back the
    // contents that were uploaded would lose that save. The copy in memory has to show the same
    // sync point as the file.
    sent[0].answer(UploadResult::Stored);
    const auto onDisk = Json::parse(test::ReadBytes(folder.SavePath()));
    EXPECT_EQ(onDisk["UT"], "2000");
    EXPECT_EQ(onDisk["SyncUT"], "1900");
    EXPECT_EQ(KeyValueFile::Default().Get("SyncUT"), Json("1900"));
}

TEST_F(CloudArchiveUploaderTest, WhenTheServerHasNewerNothingMoreGoesUpThisSession) {
    std::vector<UploadResult> first, waiting, later;
    SaveAndUpload(1900, first);
    SaveAndUpload(2000, waiting);
    ScopedLogCapture log;
    // The answer also settles the upload that is waiting: it is dropped and its caller is told
    // NotSent. The sync point stays at 1000, since version 1900 was not stored.
    sent[0].answer(UploadResult::ServerHasNewer);
    EXPECT_EQ(first, std::vector<UploadResult>{UploadResult::ServerHasNewer});
    EXPECT_EQ(waiting, std::vector<UploadResult>{UploadResult::NotSent});
    SaveAndUpload(2100, later);
    EXPECT_EQ(later, std::vector<UploadResult>{UploadResult::NotSent});
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_FALSE(CloudArchiveUploader::MayUpload(kUid));
    EXPECT_TRUE(log.Contains("本次登录关闭存档上传: 云端已有比版本 1900 更新的存档（来自另一台设备）"));
    EXPECT_EQ(Json::parse(test::ReadBytes(folder.SavePath()))["SyncUT"], "1000");
}

TEST_F(CloudArchiveUploaderTest, OnlyTheAccountWhoseSaveWasComparedMayUpload) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; they work on the
        // static uploader and the default save file.
        void (*arrange)();
        std::int32_t uid;
    };
    const Case cases[] = {
        {"never compared", [] { CloudArchiveUploader::Reset(); }, kUid},
        {"another account compared", [] {}, kUid + 1},
        {"the cloud could not be seen", [] { CloudArchiveUploader::Block("test"); }, kUid},
        {"the save was cleared since", [] { KeyValueFile::Default().ResetFile(); }, kUid},
        {"an older save was put back since",
         [] {
             KeyValueFile::Default().Set("SyncUT", "900");
             KeyValueFile::Default().StoreCache();
         },
         kUid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a state in which uploading is allowed, and the assertion below
        // proves it. The refusal can then only come from arrange() or from the other uid.
        CloudArchiveUploader::Verified(kUid, 1000);
        KeyValueFile::Default().Set("SyncUT", "1000");
        ASSERT_TRUE(KeyValueFile::Default().StoreCache());
        ASSERT_TRUE(CloudArchiveUploader::MayUpload(kUid));
        c.arrange();
        EXPECT_FALSE(CloudArchiveUploader::MayUpload(c.uid));
        std::vector<UploadResult> results;
        ScopedLogCapture log;
        CloudArchiveUploader::UploadSaveFile(AccountIdentity{1, c.uid, "digest"}, 2000,
                                             [&results](UploadResult r) { results.push_back(r); });
        // A refused upload is answered before UploadSaveFile() returns, so the result can be
        // checked right away.
        EXPECT_EQ(results, std::vector<UploadResult>{UploadResult::NotSent});
        EXPECT_TRUE(log.Contains("不上传存档版本 2000"));
    }
    EXPECT_TRUE(sent.empty());
}

TEST_F(CloudArchiveUploaderTest, ASaveClearedAfterItWentUpNeverReplacesTheArchive) {
    // The account had no archive at login; its save went up, then this computer's copy was
    // cleared and a new, empty one made.
    CloudArchiveUploader::Verified(kUid, 0);
    std::vector<UploadResult> results;
    SaveAndUpload(1900, results);
    sent[0].answer(UploadResult::Stored);
    ASSERT_TRUE(KeyValueFile::Default().ResetFile());
    // The new save gets the same UT as the stored archive but no SyncUT. An equal version number
    // is not enough: without the sync point nothing shows that this save descends from the
    // archive, and the empty save must not overwrite it.
    KeyValueFile::Default().Set("UT", "1900");
    ASSERT_TRUE(KeyValueFile::Default().StoreCache());
    EXPECT_FALSE(CloudArchiveUploader::MayUpload(kUid));
    CloudArchiveUploader::UploadSaveFile(AccountIdentity{1, kUid, "digest"}, 1900,
                                         [&results](UploadResult r) { results.push_back(r); });
    EXPECT_EQ(results, (std::vector<UploadResult>{UploadResult::Stored, UploadResult::NotSent}));
    EXPECT_EQ(sent.size(), 1u);
}

}  // namespace
}  // namespace quistel
