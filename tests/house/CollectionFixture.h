/*
 * Gives the collection-window tests a running game with small, known tables, plus helpers to
 * change records, open windows and read what they show. SetUp builds the engine and the container,
 * then fills the tables, registers the windows and starts listening for dot events. The config
 * tables are process-wide singletons, so TearDown empties them again for the next test. Window
 * helpers take a root node and a path and cope with a missing node, so a wrong path becomes a
 * failed check and not a crash.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "arch/Unregister.h"
#include "config/GroupConfig.h"
#include "config/ItemConfig.h"
#include "config/LoadingChapterConf.h"
#include "config/LoadingGameConf.h"
#include "config/NormalSuite.h"
#include "config/NpcConfig.h"
#include "config/SmallFurniture.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "house/CollectionWindows.h"
#include "house/IBagSystem.h"
#include "house/IBuffModel.h"
#include "house/INormalFurnitureModel.h"
#include "house/INpcModel.h"
#include "house/MissingRecordLog.h"
#include "story/IStoryModel.h"
#include "story/UpdateBookRedPointEvent.h"
#include "support/GameFixture.h"
#include "ui/WindowFactory.h"
#include "ui/WindowManager.h"

namespace quistel::test {

// The container with the collection windows on the shipped templates and a few records:
//   character 1 林晓雨: 20 of piece 20001, its chapter 101 has 4 levels
//   character 2 顾辰:   20 of piece 20002, its chapter 102 has 2 levels
//   decorations 40001 (buff 3001, on record 201) and 40002 (buff 3002, on record 101)
//   normal-furniture records 101, 102 (the sofa's chain) and 201 (the TV stand)
class CollectionFixture : public GameFixture {
  protected:
    // One frame at 60 per second; Run turns seconds into steps of this length.
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        Engine::Reset();
        GameFixture::SetUp();
        MissingRecordLog::Reset();
        FillTables();
        RegisterCollectionWindows();
        // Comes after the base SetUp, since it registers on the container that Game() returns.
        Listen();
    }

    // Hears the lobby's dot requests on the container now running (again after a restart).
    void Listen() {
        // The old registration is dropped first, so calling this twice does not record an event
        // twice.
        dots_.UnRegister();
        dots_ = Game().RegisterEvent<UpdateBookRedPointEvent>(
            [this](const UpdateBookRedPointEvent& e) { bookDots_.push_back(e.Value); });
    }

    void TearDown() override {
        // The listener captures this fixture, so it goes before the container and the fixture do.
        dots_.UnRegister();
        for (WindowType type :
             {WindowType::NpcCollectionWindow, WindowType::NpcDetailWindow,
              WindowType::NpcUnlockWindow, WindowType::SmallFurnitureCollectionWindow,
              WindowType::SmallFurnitureDetailWindow})
            WindowFactory::Register(type, {});
        // The engine is reset while the container still exists; the base TearDown comes last.
        Engine::Reset();
        LoadingChapterConf::Reset();
        ForgetGameTables();
        MissingRecordLog::Reset();
        GameFixture::TearDown();
    }

    IStoryModel& Story() { return *Game().GetModel<IStoryModel>(); }
    IBagSystem& Bag() { return *Game().GetSystem<IBagSystem>(); }
    INpcModel& Npcs() { return *Game().GetModel<INpcModel>(); }
    IBuffModel& Buffs() { return *Game().GetModel<IBuffModel>(); }
    // Returns the model's own dictionary by reference, so a test that writes to it changes the
    // game state directly.
    NormalFurnitureDictType& Slots() {
        return Game().GetModel<INormalFurnitureModel>()->NormalFurnitureDict();
    }

    static std::shared_ptr<const NpcConfig> Npc(int id) {
        // The table is keyed by row and not by character id, hence the search; an unknown id gives
        // null.
        for (const auto& [row, npc] : LoadingGameConf::Instance().npcConfigDict)
            if (npc && npc->Id == id) return npc;
        return nullptr;
    }

    // A character of its own at the end of the table (a case the shared ones do not show); a
    // row of the same id is replaced in place.
    static std::shared_ptr<NpcConfig> AddNpc(int id, int item, int count, int fbId) {
        auto npc = std::make_shared<NpcConfig>();
        npc->Id = id;
        npc->Name = "角色" + std::to_string(id);
        npc->Icon1 = "npc_" + std::to_string(id) + "_1";
        npc->Icon2 = "npc_" + std::to_string(id) + "_2";
        npc->CallreqItem = item;
        npc->CallreqItemCount = count;
        npc->FbId = fbId;
        npc->Desc = "描述" + std::to_string(id);
        auto& table = LoadingGameConf::Instance().npcConfigDict;
        // Keeping the row keeps the character's place in the list. Anyone still holding the old
        // record keeps the old data, because the pointer is swapped and the record is not edited.
        for (auto& [row, record] : table)
            if (record && record->Id == id) {
                record = npc;
                return npc;
            }
        // The next row equals the current size, which is free only while rows run from 0 without
        // gaps: with two characters at rows 0 and 1, the new one gets row 2.
        table.insert(static_cast<int>(table.size()), npc);
        // The caller gets the same record the table holds, so later edits to it show in the table.
        return npc;
    }

    // The decoration table with its by-buff lookup, from these records.
    static void SetDecorations(const std::vector<SmallFurniture>& records) {
        auto& game = LoadingGameConf::Instance();
        game.smallFurnitureDict.clear();
        for (const auto& record : records)
            game.smallFurnitureDict.insert(record.Id, std::make_shared<SmallFurniture>(record));
        // The lookup is derived from the table, so it is rebuilt on each change; otherwise it
        // would still list the records just cleared.
        game.SmallFurnitureDictByBuffId =
            LoadingGameConf::BuildSmallFurnitureDictByBuffId(game.smallFurnitureDict);
    }

    // Only the ids vary; the buff value and its text are the same for each decoration, and the
    // name, text and icon are built from the id.
    static SmallFurniture Decoration(int id, int guideId, int buffId) {
        SmallFurniture d;
        d.Id = id;
        d.Name = "小物件" + std::to_string(id);
        d.Desc = "描述" + std::to_string(id);
        d.GuideId = guideId;
        d.Icon = "xwj_" + std::to_string(id);
        d.BuffId = buffId;
        d.BuffValue = 800;
        d.BuffDesc = "升级价格降低8%";
        return d;
    }

    // Records first passes of a chapter's levels, as passes would.
    void Pass(int belong, int levels) {
        auto& record = Story().GetOneChapterDict(std::to_string(belong));
        // Index grows only when a part is newly inserted, so repeated calls do not count a level
        // twice: Pass(101, 2) and then Pass(101, 4) add 4 in total, not 6.
        for (int part = 1; part <= levels; ++part)
            if (record.PassPart.insert(std::to_string(part), 4)) ++record.Index;
    }

    static void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, since the cast alone would cut 71.99 to 71. For
        // 1.2 seconds this gives 72 frames.
        const auto frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) Engine::Get().Step(kFrame);
    }

    // Opens a window and runs until its entrance (or cut-screen cover) is over.
    static BaseWindow* Open(WindowType type) {
        BaseWindow* window = WindowManager::Instance().OpenWindow(type);
        Run(1.2);
        return window;
    }

    // Being known to the manager is not enough: the window must be visible, have a root, and have
    // no inactive node above it.
    static bool IsOpen(WindowType type) {
        BaseWindow* window = WindowManager::Instance().Find(type);
        return window != nullptr && window->IsVisible() && window->GetRoot() != nullptr &&
               window->GetRoot()->ActiveInHierarchy();
    }

    static Node* Root(WindowType type) {
        BaseWindow* window = WindowManager::Instance().Find(type);
        return window != nullptr ? window->GetRoot() : nullptr;
    }

    // A missing root, node or label gives a marker text naming the path, so a failed comparison
    // says where it looked. Callers can test for the "<no label" prefix.
    static std::string Text(Node* root, const std::string& path) {
        Node* node = root != nullptr ? root->Find(path) : nullptr;
        auto* label = node != nullptr ? node->GetComponent<Label>() : nullptr;
        return label != nullptr ? label->Text() : "<no label at " + path + ">";
    }

    static const Image* ImageAt(Node* root, const std::string& path) {
        Node* node = root != nullptr ? root->Find(path) : nullptr;
        return node != nullptr ? node->GetComponent<Image>() : nullptr;
    }

    // Joins group and picture as "npc/npc_lxy_1", so one comparison covers both.
    static std::string Picture(Node* root, const std::string& path) {
        const Image* image = ImageAt(root, path);
        return image != nullptr ? image->group + "/" + image->picture
                                : "<no image at " + path + ">";
    }

    // False for a missing node as well as a hidden one, so a check for "not shown" also passes on
    // a mistyped path.
    static bool Shown(Node* root, const std::string& path) {
        Node* node = root != nullptr ? root->Find(path) : nullptr;
        return node != nullptr && node->ActiveInHierarchy();
    }

    // Time runs on even when the tap fails, and the result tells whether the node was found and
    // took the tap. The 0.6 seconds let a window opened by the tap come up before the caller
    // looks.
    static bool Tap(Node* root, const std::string& path) {
        Node* node = root != nullptr ? root->Find(path) : nullptr;
        const bool tapped = node != nullptr && Engine::Get().TapNode(*node);
        Run(0.6);
        return tapped;
    }

    // Values of the dot events in the order they were heard; Listen does not clear it, so it keeps
    // growing across a restart.
    std::vector<int> bookDots_;

  private:
    static void FillTables() {
        auto& story = LoadingChapterConf::Instance();
        LoadingChapterConf::Reset();
        for (auto [belong, levels] : {std::pair{101, 4}, std::pair{102, 2}}) {
            for (int part = 1; part <= levels; ++part) {
                auto level = std::make_shared<GroupConfig>();
                // Ids join chapter and part: chapter 101, part 3 becomes 10103. This stays unique
                // while a chapter has fewer than 100 parts.
                level->Id = belong * 100 + part;
                level->Belong = belong;
                level->Part = part;
                story.GroupConfigDict.insert(level->Id, level);
                // Both tables hold the same level object, one by level id and the other by chapter
                // in part order.
                story.GroupConfigDictById[belong].push_back(level);
            }
        }
        for (auto [id, icon] : {std::pair{20001, "sp_npc_1"}, std::pair{20002, "sp_npc_2"}}) {
            auto item = std::make_shared<ItemConfig>();
            item->Id = id;
            item->Type = 2;
            item->Icon = icon;
            story.ItemConfigDictById.insert(id, item);
        }
        auto& game = LoadingGameConf::Instance();
        ForgetGameTables();
        const struct {
            int id;
            const char *name, *icon;
            int item, fb;
        } npcs[] = {{1, "林晓雨", "npc_lxy", 20001, 101}, {2, "顾辰", "npc_gc", 20002, 102}};
        for (const auto& n : npcs) {
            auto npc = std::make_shared<NpcConfig>();
            npc->Id = n.id;
            npc->Name = n.name;
            npc->Icon1 = std::string(n.icon) + "_1";
            npc->Icon2 = std::string(n.icon) + "_2";
            npc->CallreqItem = n.item;
            npc->CallreqItemCount = 20;
            npc->FbId = n.fb;
            npc->Desc = std::string(n.name) + "的描述。";
            // The size is read before the insert, so the two characters get rows 0 and 1.
            game.npcConfigDict.insert(static_cast<int>(game.npcConfigDict.size()), npc);
        }
        for (int id : {101, 102, 201}) {
            auto suite = std::make_shared<NormalSuite>();
            suite->Id = id;
            game.NormalSuiteDictById.insert(id, suite);
        }
        // Each decoration's second number must be one of the suite ids inserted above, here 201
        // and 101.
        SetDecorations({Decoration(40001, 201, 3001), Decoration(40002, 101, 3002)});
    }

    // Clears the by-buff lookup along with its source table, so neither outlives the other. It
    // runs before filling and again at teardown.
    static void ForgetGameTables() {
        auto& game = LoadingGameConf::Instance();
        game.npcConfigDict.clear();
        game.NormalSuiteDictById.clear();
        game.smallFurnitureDict.clear();
        game.SmallFurnitureDictByBuffId.clear();
    }

    // Handle of the current dot listener, replaced by Listen and released in TearDown.
    Unregister dots_;
};

}  // namespace quistel::test
