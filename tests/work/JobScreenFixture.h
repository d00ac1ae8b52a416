#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "arch/Unregister.h"
#include "config/JobConfig.h"
#include "config/LoadingGameConf.h"
#include "core/IPlayerBaseModel.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/widgets/Label.h"
#include "support/GameFixture.h"
#include "ui/BannerTipWindow.h"
#include "ui/CommonUI.h"
#include "ui/WindowFactory.h"
#include "ui/WindowManager.h"
#include "work/IWorkModel.h"
#include "work/JobSgltSc.h"
#include "work/JobWindows.h"
#include "work/UpdateProfessionPhotoEvent.h"

namespace quistel::test {

// The job screens on the shipped templates, over a small job table of their own:
//   10001000 自由职业 Lv.1, the only job of its line, no requirement
//   10011001 职场文员 Lv.1 (EQ 2) → 10011002 Lv.2 at 3600 experience, the last
//   10021001 IT精英 Lv.1 (IQ 3, EQ 1) → 10021002 Lv.2 at 4800, the last
//   10031001 街头艺人 Lv.1, IQ 20 only;  10041001 酒吧驻场 Lv.1, EQ 30 only
//   10051001 工厂工人 Lv.1, IQ 20 and EQ 30
// The player starts with IQ 0 and EQ 0, holding only 自由职业. The job service has read the
// table and holds still, as in the background, so that only a test pays.
class JobScreenFixture : public GameFixture {
  protected:
    static constexpr double kFrame = 1.0 / 60;
    static constexpr int kFree = 10001000;
    static constexpr int kClerk = 10011001;
    static constexpr int kClerk2 = 10011002;
    static constexpr int kIt = 10021001;
    static constexpr int kIt2 = 10021002;
    static constexpr int kArtist = 10031001;
    static constexpr int kBar = 10041001;
    static constexpr int kFactory = 10051001;

    void SetUp() override {
        Engine::Reset();
        GameFixture::SetUp();
        Template::ClearCache();
        auto& jobs = LoadingGameConf::Instance().jobConfgDictionary;
        jobs.clear();
        AddJob(kFree, 0, "自由职业", 1, 86400, "0", "0", 0);
        AddJob(kClerk, kClerk2, "职场文员", 1, 115200, "2|2", "0", 0);
        AddJob(kClerk2, 0, "职场文员", 2, 230400, "2|2", "0", 3600);
        AddJob(kIt, kIt2, "IT精英", 1, 172800, "1|3", "2|1", 0);
        AddJob(kIt2, 0, "IT精英", 2, 345600, "1|3", "2|1", 4800);
        AddJob(kArtist, 0, "街头艺人", 1, 100000, "1|20", "0", 0);
        AddJob(kBar, 0, "酒吧驻场", 1, 100000, "0", "2|30", 0);
        AddJob(kFactory, 0, "工厂工人", 1, 100000, "1|20", "2|30", 0);
        SetIqEq(0, 0);
        JobWindows::Register();
        JobSgltSc::Instance();
        Run(kFrame * 2);
        JobSgltSc::Instance().OnApplicationPause(true);
        photos_ = Game().RegisterEvent<UpdateProfessionPhotoEvent>(
            [this](const UpdateProfessionPhotoEvent&) { ++photoEvents_; });
        photoEvents_ = 0;
    }

    void TearDown() override {
        photos_.UnRegister();
        WindowFactory::Register(WindowType::JobWindow, {});
        Engine::Reset();
        LoadingGameConf::Instance().jobConfgDictionary.clear();
        Template::ClearCache();
        GameFixture::TearDown();
    }

    static void AddJob(int id, int next, const std::string& desc, int level, int salary,
                       const std::string& req1, const std::string& req2, int reqExp) {
        auto job = std::make_shared<JobConfig>();
        job->Job_ID = id;
        job->Next_ID = next;
        job->Job_Desc = desc;
        job->Job_LV = level;
        job->Job_Salary = salary;
        job->Job_Req1 = req1;
        job->Job_Req2 = req2;
        job->Job_Req_Exp = reqExp;
        job->Job_Event = "1|1000";
        auto& jobs = LoadingGameConf::Instance().jobConfgDictionary;
        jobs.insert(static_cast<int>(jobs.size()), job);
    }

    void SetIqEq(int iq, int eq) {
        auto& player = *Game().GetModel<IPlayerBaseModel>();
        player.Iq().SetValue(iq);
        player.Eq().SetValue(eq);
    }

    IWorkModel& Work() { return *Game().GetModel<IWorkModel>(); }

    // The player's lines and their experience, in order.
    std::vector<std::pair<std::string, int>> Held() {
        std::vector<std::pair<std::string, int>> held;
        for (const auto& [key, exp] : Work().JobExpDic()) held.emplace_back(key, exp);
        return held;
    }

    void Hold(int id, int exp) {
        Work().JobExpDic().insert(std::to_string(id), exp);
        Work().SaveJobExpDic();
    }

    static void Run(double seconds) {
        const auto frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) Engine::Get().Step(kFrame);
    }

    static std::string Text(Node* root, const std::string& path) {
        Node* node = root != nullptr ? root->Find(path) : nullptr;
        auto* label = node != nullptr ? node->GetComponent<Label>() : nullptr;
        return label != nullptr ? label->Text() : "<no label at " + path + ">";
    }

    static std::vector<std::string> Banners() {
        std::vector<std::string> shown;
        for (auto* banner : CommonUI::Banners()) shown.push_back(banner->Message());
        return shown;
    }

    Unregister photos_;
    int photoEvents_ = 0;
};

}  // namespace quistel::test
