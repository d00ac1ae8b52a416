/*
 * Builds a small story, job and item world in the shared config tables and starts the game
 * container on it, giving tests short ways to its models and systems. The tables are filled before
 * Boot, because the container starts on them, and the decoration table is put back after each
 * start. Tests then send commands or open windows, step the engine with Run, and read results from
 * the models or the analytics file. Restart brings the container up again while the level tables
 * stay as the test left them.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/ChapterConfig.h"
#include "config/GroupConfig.h"
#include "config/IReadOnlySmallFurnitureModel.h"
#include "config/ItemConfig.h"
#include "config/JobConfig.h"
#include "config/LoadingChapterConf.h"
#include "config/LoadingGameConf.h"
#include "config/SmallFurniture.h"
#include "core/IPlayerBaseSystem.h"
#include "engine/Engine.h"
#include "engine/ResourceLoader.h"
#include "house/IBagSystem.h"
#include "house/IBuffModel.h"
#include "house/ISmallFurnitureModel.h"
#include "platform/Analytics.h"
#include "story/IStoryModel.h"
#include "support/GameFixture.h"

namespace quistel::test {

// The container on a small story of its own, so each rule shows on a few rows:
//   chapter 1 (main, open from flat level 0): levels 1-1, 1-2
//   chapter 2 (main, needs flat level 2):     levels 2-1, 2-2  (the last main chapter)
//   chapter 101 (a side story):               levels 101-1, 101-2
// Level 1-1 pays on its first pass 5 character pieces 20001, 2 special-furniture pieces 30001
// and the decoration 40001 (buff 3001 of 500); every pass pays the basic gold, which with the
// one job (86400 a day) and no buff is 720. Stamina starts at 5.
class OutcomeFixture : public GameFixture {
protected:
    static constexpr int kBasicGold = 720;

    void SetUp() override {
        Engine::Reset();
        GameFixture::SetUp();
        // The tables must be in place before Boot, and Boot must come before SetStrength, since
        // Player() looks its system up in the running game.
        FillTables();
        Boot();
        Player().SetStrength(5);
    }

    void TearDown() override {
        Engine::Reset();
        // The config singletons outlive a test, so their rows are dropped here to keep them from
        // reaching the next one.
        LoadingChapterConf::Reset();
        LoadingGameConf::Instance().jobConfgDictionary.clear();
        GameFixture::TearDown();
    }

    // GameFixture's Boot with the decoration table put back (the small-furniture model reads
    // its table at registration).
    void Boot() {
        GameFixture::Boot();
        SmallTable();
    }
    void Restart() {
        GameFixture::Restart();
        SmallTable();
    }

    IStoryModel& Story() { return *Game().GetModel<IStoryModel>(); }
    IPlayerBaseSystem& Player() { return *Game().GetSystem<IPlayerBaseSystem>(); }
    IBagSystem& Bag() { return *Game().GetSystem<IBagSystem>(); }
    IBuffModel& Buffs() { return *Game().GetModel<IBuffModel>(); }
    ISmallFurnitureModel& Decorations() { return *Game().GetModel<ISmallFurnitureModel>(); }

    // Looks the record up with find, so asking leaves no new chapter record behind. Returns 0 both
    // for a chapter without a record and for a part without a rating.
    int Rating(int belong, int part) {
        const auto* record = Story().Chapter().find(std::to_string(belong));
        if (record == nullptr) return 0;
        const int* rating = record->PassPart.find(std::to_string(part));
        return rating == nullptr ? 0 : *rating;
    }

    // Parts count from 1 and the list from 0, so Level(1, 2) reads index 1. The result is the
    // table's own object, which lets tests compare addresses with what the story model returns.
    static const GroupConfig& Level(int belong, int part) {
        return *LoadingChapterConf::Instance().GroupConfigDictById.at(belong).at(static_cast<std::size_t>(part - 1));
    }

    // The analytics events written so far, as "name value".
    static std::vector<std::string> AnalyticsEvents() {
        std::vector<std::string> events;
        std::ifstream in(Analytics::File());
        std::string line;
        while (std::getline(in, line)) {
            // Parsing without exceptions turns a broken line into a discarded value, which is no
            // object and is skipped. A file that can't be opened gives an empty list.
            auto json = nlohmann::json::parse(line, nullptr, false);
            if (json.is_object())
                events.push_back(json["event"].get<std::string>() + " " + json["value"].get<std::string>());
        }
        return events;
    }

    static void Run(double seconds) {
        constexpr double kFrame = 1.0 / 60;
        // The small margin keeps rounding in the summed frame times from adding a frame: Run(1)
        // makes 60 steps.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) Engine::Get().Step(kFrame);
    }

private:
    static GroupConfig MakeLevel(int belong, int part) {
        GroupConfig level;
        // Ids are built from chapter and part: level 1-2 gets Id 102 and StoryId 10201.
        level.Id = belong * 100 + part;
        level.Belong = belong;
        level.Part = part;
        level.Title = "关卡" + std::to_string(level.Id);
        level.StoryId = level.Id * 100 + 1;
        level.BasicItemId = 10000;
        // This count is not the gold paid: the tests expect 720 from the job's salary.
        level.BasicItemNum = 100;
        return level;
    }

    static void FillTables() {
        auto& story = LoadingChapterConf::Instance();
        LoadingChapterConf::Reset();
        int row = 0;
        // The three values are the chapter's id, the flat level it needs, and 1 for a main chapter
        // or 2 for a side story.
        for (auto [id, scene, plot] : {std::tuple{1, 0, 1}, std::tuple{2, 2, 1}, std::tuple{101, 0, 2}}) {
            auto chapter = std::make_shared<ChapterConfig>();
            chapter->Id = id;
            chapter->Title = "第" + std::to_string(id) + "章";
            chapter->SceneValue = scene;
            chapter->Plot_Fb = plot;
            story.ChapterConfigDict.insert(row++, chapter);
            story.ChapterConfigDictById.insert(id, chapter);
            for (int part = 1; part <= 2; ++part) {
                auto level = std::make_shared<GroupConfig>(MakeLevel(id, part));
                if (id == 1 && part == 1) {
                    level->ItemId1 = 20001;
                    level->ItemNum1 = 5;
                    // An empty slot between two filled ones, so tests can see that it gets no
                    // reward cell.
                    level->ItemId2 = 0;
                    level->ItemId3 = 30001;
                    level->ItemNum3 = 2;
                    level->ItemId4 = 40001;
                    level->ItemNum4 = 1;
                }
                // Both dictionaries hold the same object, so a test that edits a level through one
                // changes it in the other too.
                story.GroupConfigDict.insert(level->Id, level);
                story.GroupConfigDictById[id].push_back(level);
            }
        }
        for (auto [id, type, icon] : {std::tuple{10000, 4, "common_icon3"}, std::tuple{20001, 2, "sp_npc_1"},
                                      std::tuple{30001, 3, "sp_workdesk"}, std::tuple{40001, 1, "xwj_plant"},
                                      std::tuple{50001, 7, "mystery"}}) {
            auto item = std::make_shared<ItemConfig>();
            item->Id = id;
            item->Type = type;
            item->Icon = icon;
            story.ItemConfigDictById.insert(id, item);
        }
        auto job = std::make_shared<JobConfig>();
        job->Job_ID = 10001000;
        job->Job_Salary = 86400;
        auto& jobs = LoadingGameConf::Instance().jobConfgDictionary;
        jobs.clear();
        jobs.insert(0, job);
    }

    // Needs a running game, as it hands the table to a model. The id matches the fourth reward of
    // level 1-1, which is how that reward finds its buff.
    void SmallTable() {
        auto decoration = std::make_shared<SmallFurniture>();
        decoration->Id = 40001;
        decoration->BuffId = 3001;
        decoration->BuffValue = 500;
        TableDict<SmallFurniture> dict;
        dict.insert(40001, decoration);
        Game().GetModel<IReadOnlySmallFurnitureModel>()->SetSmallFurnitureDictById(std::move(dict));
    }
};

}  // namespace quistel::test
