/*
 * Makes saves fail by swapping the writer of the default save file, then checks the notices that
 * the save manager raises for the player. One test lets virtual time run so that the periodic
 * saves fail and recover by themselves; the other calls SaveAllData directly, once for each cause.
 * Both read the notices from a list that the fixture fills through a registered callback.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "save/AccountIdentity.h"
#include "save/KeyValueFile.h"
#include "save/SaveDataManager.h"
#include "support/GameFixture.h"

namespace quistel {
namespace {

// Fails every write with `cause`, as the disk or the system would.
AtomicFile::WriteFn FailingWith(int cause) {
    // The return value says only that the write failed; the cause travels in errno, which is why
    // it is set before returning.
    return [cause](int, std::string_view) {
        errno = cause;
        return false;
    };
}

// The save manager on virtual time, with every notice it raises written down.
class SaveFailureNoticeTest : public test::GameFixture {
protected:
    void SetUp() override {
        Engine::Reset();
        GameFixture::SetUp();
        AccountIdentitySource::SetProvider([] { return AccountIdentity{1700000000, 42, "digest"}; });
        auto& manager = SaveDataManager::Instance();
        manager.SetOnlineStatus(static_cast<int>(NetStatus::Offline));
        // Registering adds nothing to the list by itself: the first test counts exactly one entry
        // after its failures.
        manager.SaveFailureNotice().Register([this](const std::string& text) { notices_.push_back(text); });
        Engine::Get().Step(0.0);
    }
    // The writer and the identity provider are set on shared objects that outlive the fixture, so
    // they are put back here or later tests would inherit them.
    void TearDown() override {
        KeyValueFile::Default().SetWriter(nullptr);
        AccountIdentitySource::SetProvider(nullptr);
        Engine::Reset();
        GameFixture::TearDown();
    }
    void RunMinutes(int minutes) {
        // A minute is 120 steps of half a second, so three minutes take 360 steps.
        for (int i = 0; i < minutes * 120; ++i) Engine::Get().Step(0.5);
    }

    std::vector<std::string> notices_;
};

TEST_F(SaveFailureNoticeTest, ARunOfFailedSavesIsToldOnceAndAGoodSaveRearmsIt) {
    KeyValueFile::Default().SetWriter(FailingWith(ENOSPC));
    RunMinutes(3);
    // Three minutes hold several attempts, one a minute by the notice's own words, yet a single
    // entry is expected.
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_EQ(notices_[0], "游戏进度没能保存：磁盘空间不足。上次保存的进度仍然完好，游戏每分钟会再试一次。");

    KeyValueFile::Default().SetWriter(nullptr);
    RunMinutes(1);
    ASSERT_EQ(notices_.size(), 2u);
    // An empty text is how a good save withdraws the notice.
    EXPECT_EQ(notices_[1], "");

    // The success in between ended the first run, so this failure is told again, and again once
    // only over two minutes.
    KeyValueFile::Default().SetWriter(FailingWith(EROFS));
    RunMinutes(2);
    ASSERT_EQ(notices_.size(), 3u);
    EXPECT_NE(notices_[2].find("存档所在的磁盘只能读不能写"), std::string::npos) << notices_[2];
}

TEST_F(SaveFailureNoticeTest, TheNoticeNamesTheCauseInThePlayersWords) {
    struct Case {
        int cause;
        const char* words;
    };
    // Two causes may share the same words. EIO stands for those without words of their own, where
    // the error number is shown instead.
    const Case cases[] = {
        {ENOSPC, "磁盘空间不足"},
        {EDQUOT, "磁盘空间不足"},
        {EFBIG, "存档文件超出了系统允许的文件大小"},
        {EROFS, "存档所在的磁盘只能读不能写"},
        {EACCES, "没有写入存档文件夹的权限"},
        {EIO, "写入时出错（错误 5，详情见数据文件夹中的 quistel.log）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        KeyValueFile::Default().SetWriter(FailingWith(c.cause));
        SaveDataManager::Instance().SaveAllData(static_cast<int>(NetStatus::Offline));
        ASSERT_FALSE(notices_.empty());
        EXPECT_NE(notices_.back().find(c.words), std::string::npos) << notices_.back();
        EXPECT_EQ(notices_.back().find("cannot"), std::string::npos) << "no system text on screen";
        // A good save has to come between the cases: without it the next failure would belong to
        // the same run, raise no notice, and leave back() on the words of the case before.
        KeyValueFile::Default().SetWriter(nullptr);
        SaveDataManager::Instance().SaveAllData(static_cast<int>(NetStatus::Offline));
        EXPECT_EQ(SaveDataManager::Instance().SaveFailureNotice().Value(), "");
    }
}

}  // namespace
}  // namespace quistel
