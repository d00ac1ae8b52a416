/*
 * Puts the game container on a small fixed set of story tables and gives the story tests their
 * common steps. The tables, window factories and stamina settings live in process-wide singletons,
 * so SetUp writes them on top of the base fixture and TearDown clears them again for the next
 * test. Tests then write progress through the models, open windows through the manager, and move
 * time on by stepping the engine in fixed frames. The lookup helpers answer for missing nodes too,
 * so a wrong path shows up as a failed expectation and not as a crash.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "config/ChapterConfig.h"
#include "config/GroupConfig.h"
#include "config/LoadingChapterConf.h"
#include "config/LoadingGameConf.h"
#include "config/MainTskCfg.h"
#include "config/NpcConfig.h"
#include "config/RelationConfig.h"
#include "core/EventManager.h"
#include "core/IPlayerBaseSystem.h"
#include "core/OtherDataManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/widgets/Label.h"
#include "platform/AdNetwork.h"
#include "progress/StrengthGOSc.h"
#include "progress/TheGameUtils.h"
#include "story/ChatWindows.h"
#include "story/IStoryModel.h"
#include "story/SelectWindows.h"
#include "support/GameFixture.h"
#include "ui/WindowFactory.h"
#include "ui/WindowManager.h"

namespace quistel::test {

// The container on a small story, with the shipped window templates:
//   chapter 1 (main, hidden from the lists):         1 level
//   chapter 2 (main, from flat level 1, tags 职场 友情 成长): 10 levels
//   chapter 3 (main, from flat level 3, only Tag_1 误会):  2 levels
//   chapter 101 (side story of character 1):          3 levels
//   chapter 102 (side story of character 2):          2 levels
// Relationship titles at 0, 3 and 8 points. Stamina: cap 10, a point every 300 s.
class SelectFixture : public GameFixture {
protected:
    // Time is simulated in fixed steps, so 1.2 s is 72 frames however fast the machine is.
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        Engine::Reset();
        AdNetwork::Reset();
        GameFixture::SetUp();
        FillTables();
        TheGameUtils::Max_Vitality = 10;
        TheGameUtils::Vitality_Recover_Rate = 300;
        RegisterChatWindows();
        RegisterSelectWindows();
        OtherDataManager::Instance().HotSwitch = true;
    }

    void TearDown() override {
        // An empty factory replaces whatever is registered for the type, including the plain
        // BaseWindow that one test puts in place of the chat window.
        for (WindowType type : {WindowType::ChapterWindow, WindowType::LevelWindow, WindowType::WatchAdWindow,
                                WindowType::ChatWindow})
            WindowFactory::Register(type, {});
        EventManager::RemoveAllListener();
        Engine::Reset();
        AdNetwork::Reset();
        LoadingChapterConf::Reset();
        LoadingGameConf::Instance().npcConfigDict.clear();
        LoadingGameConf::Instance().MainTskCfgs.clear();
        TheGameUtils::ResetToDefaults();
        // Set here as well as in SetUp, so a test that switches it off cannot affect the ones
        // after it.
        OtherDataManager::Instance().HotSwitch = true;
        // The base goes last because the tables and window factories were set up on top of it.
        GameFixture::TearDown();
    }

    IStoryModel& Story() { return *Game().GetModel<IStoryModel>(); }
    IPlayerBaseSystem& Player() { return *Game().GetSystem<IPlayerBaseSystem>(); }

    // The stamina service set up on the save's stamina (no time credited).
    void SetStamina(int strength) {
        Player().SetStrength(strength);
        Player().SetStrenCountTime(0);
        // With the last time equal to the clock's present second there is no elapsed time to turn
        // into points; an older time could add one for each 300 s.
        Player().SetLastTime(std::to_string(env_.Clock().UnixSeconds()));
        auto& stamina = StrengthGOSc::Instance();
        stamina.initOnce();
        // Written after initOnce so that the requested figure wins over whatever was loaded, then
        // saved so that the service and the player's save agree.
        stamina.CurrStrenNum = strength;
        stamina.updateSaveData();
    }

    static void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.1 s gives 6 and 0.55 s gives 33. Plain
        // truncation could lose a frame when the division lands just below a whole number.
        const auto frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) Engine::Get().Step(kFrame);
    }

    // Opens a window and runs until its cut-screen cover has gone.
    static BaseWindow* Open(WindowType type) {
        BaseWindow* window = WindowManager::Instance().OpenWindow(type);
        Run(1.2);
        return window;
    }

    // Being known to the manager is not enough: the window must be visible and its root active up
    // through its parents. A window the manager does not have counts as closed.
    static bool IsOpen(WindowType type) {
        BaseWindow* window = WindowManager::Instance().Find(type);
        return window != nullptr && window->IsVisible() && window->GetRoot() != nullptr &&
               window->GetRoot()->ActiveInHierarchy();
    }

    // A missing node or label yields a text naming the path, so a failed comparison tells which
    // lookup went wrong.
    static std::string Text(Node* root, const char* path) {
        Node* node = root != nullptr ? root->Find(path) : nullptr;
        auto* label = node != nullptr ? node->GetComponent<Label>() : nullptr;
        return label != nullptr ? label->Text() : "<no label at " + std::string(path) + ">";
    }

    // False covers a missing node as well as a hidden one, and a node under a hidden parent counts
    // as hidden.
    static bool Shown(Node* root, const char* path) {
        Node* node = root != nullptr ? root->Find(path) : nullptr;
        return node != nullptr && node->ActiveInHierarchy();
    }

    // Records a level's rating in the chapter's progress, as a pass would.
    void Pass(int belong, int part, int rating) {
        auto& record = Story().GetOneChapterDict(std::to_string(belong));
        // Index counts the different levels passed, so only the first rating of a level raises it.
        // Levels 1 and 2 on a fresh record give 2, and rating level 1 again changes its rating
        // alone.
        if (record.PassPart.find(std::to_string(part)) == nullptr) ++record.Index;
        record.PassPart.insert_or_assign(std::to_string(part), rating);
    }

    static const GroupConfig& Level(int belong, int part) {
        // Parts count from 1 and the list from 0, which fits because FillTables appends a
        // chapter's levels in part order.
        return *LoadingChapterConf::Instance().GroupConfigDictById.at(belong).at(static_cast<std::size_t>(part - 1));
    }

private:
    static void FillTables() {
        auto& story = LoadingChapterConf::Instance();
        LoadingChapterConf::Reset();
        struct Row {
            // Here scene is the flat level a main chapter opens from; plot is 1 for a main chapter
            // and 2 for a side story.
            int id, scene, plot, levels;
            const char *tag1, *tag2, *tag3;
        };
        const Row rows[] = {{1, 0, 1, 1, "温馨", "", ""},        {2, 1, 1, 10, "职场", "友情", "成长"},
                            {3, 3, 1, 2, "误会", "", ""},         {101, 0, 2, 3, "甜蜜", "治愈", ""},
                            {102, 0, 2, 2, "暖心", "", ""}};
        int row = 0;
        for (const Row& r : rows) {
            auto chapter = std::make_shared<ChapterConfig>();
            chapter->Id = r.id;
            chapter->Title = "第" + std::to_string(r.id) + "章";
            chapter->SceneValue = r.scene;
            chapter->Plot_Fb = r.plot;
            chapter->BgIcon = "chapter_bg_" + std::to_string(r.id);
            chapter->ModelIcon = "halfbody_" + std::to_string(r.id);
            chapter->Tag_1 = r.tag1;
            chapter->Tag_2 = r.tag2;
            chapter->Tag_3 = r.tag3;
            // This dictionary is keyed by the row's position from 0, the next one by chapter id.
            // Both share one config object, so a change made through either is seen in both.
            story.ChapterConfigDict.insert(row++, chapter);
            story.ChapterConfigDictById.insert(r.id, chapter);
            for (int part = 1; part <= r.levels; ++part) {
                auto level = std::make_shared<GroupConfig>();
                // Chapter 2, part 1 becomes level 201 and chapter 101, part 3 becomes 10103. Ids
                // stay distinct as long as a chapter has fewer than 100 levels. StoryId follows
                // the same idea: 20101 for level 201.
                level->Id = r.id * 100 + part;
                level->Belong = r.id;
                level->Part = part;
                level->Title = "关卡" + std::to_string(level->Id);
                level->StoryId = r.id * 10000 + part * 100 + 1;
                level->Target = "目标" + std::to_string(level->Id);
                story.GroupConfigDict.insert(level->Id, level);
                story.GroupConfigDictById[r.id].push_back(level);
            }
        }
        for (auto [lv, name, need] : {std::tuple{1, "陌生人", 0}, std::tuple{2, "熟人", 3}, std::tuple{3, "朋友", 8}}) {
            auto relation = std::make_shared<RelationConfig>();
            relation->Lv = lv;
            relation->LvName = name;
            relation->NeedPoint = need;
            // The key is the points needed, not Lv, so two titles must not ask for the same
            // number.
            story.RelationConfigDictByPoint.insert(need, relation);
        }
        auto& game = LoadingGameConf::Instance();
        game.npcConfigDict.clear();
        for (auto [id, fb, desc] : {std::tuple{1, 101, "隔壁的插画师。"}, std::tuple{2, 102, "话不多的程序员。"}}) {
            auto npc = std::make_shared<NpcConfig>();
            npc->Id = id;
            // Links the character to a side story; that chapter's card takes its description from
            // here.
            npc->FbId = fb;
            npc->Desc = desc;
            game.npcConfigDict.insert(id, npc);
        }
        game.MainTskCfgs.clear();
        // Each goal is an id, a chapter and a number of flowers. Both are in chapter 2, at 3 and 6
        // flowers, so one can be claimed while the other is still open.
        for (auto [id, checkPoint, star] : {std::tuple{1, 2, 3}, std::tuple{2, 2, 6}}) {
            auto task = std::make_shared<MainTskCfg>();
            task->Id = id;
            task->CheckPoint = checkPoint;
            task->Star = star;
            game.MainTskCfgs.insert(id, task);
        }
    }
};

}  // namespace quistel::test
