/*
 * Prepares a game for furniture tests and gives them short ways to drive and read it. SetUp resets
 * the engine, lets the base fixture build the container, then writes records into the shared
 * config tables and sets the player's level and gold. Tests reach the systems through the
 * accessors, put a cell into the scene with MakeCell and move time on with Run. Listen copies
 * events into the fixture's own lists, to be compared with what the cells and banners display. The
 * config tables outlive a single test, so TearDown empties or resets what was filled here.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "arch/Unregister.h"
#include "config/CsvController.h"
#include "config/LoadingChapterConf.h"
#include "config/LoadingGameConf.h"
#include "config/NormalSuite.h"
#include "config/SmallFurniture.h"
#include "core/IPlayerBaseSystem.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/Template.h"
#include "engine/widgets/Label.h"
#include "house/IBagSystem.h"
#include "house/IBuffModel.h"
#include "house/INormalFurnitureSystem.h"
#include "house/ISpecialFurnitureSystem.h"
#include "house/NormalFurnitureCell.h"
#include "house/NormalFurnitureLevelEvent.h"
#include "house/UnlockNormalFurnitureEvent.h"
#include "house/UnlockSpecialFurnitureEvent.h"
#include "house/UpdateFurnitureBuffToDiscountEvent.h"
#include "support/GameFixture.h"
#include "ui/BannerTipWindow.h"
#include "ui/CommonUI.h"

namespace quistel::test {

// The container with a few furniture records of its own, so each rule shows on a small chain:
//   Sofa    101 (level 1, steps 0|100|200, buffs 0|10|20, 5 exp) -> 102 (level 3, steps
//           300|400, buffs 30|40, 7 exp, the last)
//   TvDask  201 (level 2, steps 150|250|350, buffs 0|15|25) -> 0
//   Dask    301 (level 1, no steps, the last): full from the start
// the decoration 40002 (buff 3002, 1000 off) on record 101, and the shipped special furniture
// and item tables. The flat starts at level 1 with 500 gold.
class FurnitureFixture : public GameFixture {
  protected:
    void SetUp() override {
        Engine::Reset();
        GameFixture::SetUp();
        auto& tables = LoadingGameConf::Instance();
        // Emptied first because AddSuite replaces a record only under the same id; a record left
        // under another id would stay and could lengthen a chain.
        tables.NormalSuiteDictById.clear();
        AddSuite(101, "旧布艺沙发", "沙发", 1, "0|100|200", "0|10|20", 5, 102);
        AddSuite(102, "北欧布艺沙发", "沙发", 3, "300|400", "30|40", 7, 0);
        AddSuite(201, "二手电视柜", "电视柜", 2, "150|250|350", "0|15|25", 6, 0);
        AddSuite(301, "折叠小书桌", "书桌", 1, "", "", 6, 0);
        auto decoration = std::make_shared<SmallFurniture>();
        decoration->Id = 40002;
        decoration->GuideId = 101;
        decoration->Icon = "xwj_pillow";
        decoration->BuffId = 3002;
        decoration->BuffValue = 1000;
        decoration->BuffDesc = "沙发升级价格降低10%";
        tables.SmallFurnitureDictByGuideId.clear();
        // Keyed by the record it decorates, 101, and not by its own id 40002, so a lookup starts
        // from the furniture record in use.
        tables.SmallFurnitureDictByGuideId.insert(101, decoration);
        LoadShippedTables();
        Player().SetLevel(1);
        SetGold(500);
    }

    void TearDown() override {
        // The handlers hold a pointer to this fixture, so they are taken off before anything else
        // is torn down; an event sent during the teardown then no longer reaches the lists.
        events_.UnRegisterAll();
        Engine::Reset();
        auto& tables = LoadingGameConf::Instance();
        tables.NormalSuiteDictById.clear();
        tables.SmallFurnitureDictByGuideId.clear();
        tables.SpecialSuiteDictById.clear();
        LoadingChapterConf::Reset();
        Template::ClearCache();
        GameFixture::TearDown();
    }

    // Writes one record and returns the same object that the table points to, so a test can change
    // a field afterwards and the table sees it. The prices and buffs are lists joined by "|", one
    // entry per step, and an empty string means no steps. A next of 0 ends the chain.
    std::shared_ptr<NormalSuite> AddSuite(int id, const std::string& name, const std::string& type,
                                          int scene, const std::string& prices,
                                          const std::string& buffs, int exp, int next) {
        auto record = std::make_shared<NormalSuite>();
        record->Id = id;
        record->Name = name;
        record->Icon = "ptjj_" + std::to_string(id);
        record->TypeName = type;
        // Integer division takes the type from the id: 101 and 102 both give 1, while 201 gives 2,
        // so records of one chain must share their hundreds.
        record->Type = id / 100;
        record->SceneValue = scene;
        record->UpLevel = prices;
        record->BuffValue = buffs;
        record->Exp = exp;
        record->BuffID = 1001;
        record->NextId = next;
        // Adding an id again replaces the earlier record, which lets a test swap one of the
        // default records for its own.
        LoadingGameConf::Instance().NormalSuiteDictById.insert_or_assign(id, record);
        return record;
    }

    // The accessors ask the container on every call instead of keeping a reference, so they follow
    // a container that is replaced during a test.
    IPlayerBaseSystem& Player() { return *Game().GetSystem<IPlayerBaseSystem>(); }
    IBagSystem& Bag() { return *Game().GetSystem<IBagSystem>(); }
    IBuffModel& Buffs() { return *Game().GetModel<IBuffModel>(); }
    INormalFurnitureSystem& Furniture() { return *Game().GetSystem<INormalFurnitureSystem>(); }
    ISpecialFurnitureSystem& Special() { return *Game().GetSystem<ISpecialFurnitureSystem>(); }
    // The key must already be in the dictionary, since the result of find is dereferenced at once.
    // The reference leads to the live slot, so a write through it changes the game's state.
    SingleNormalFurniture& Slot(const std::string& key) {
        return *Furniture().GetNorSuiteDict().find(key);
    }

    // Takes away the whole balance before adding, so the result does not depend on what the player
    // had: from 500, SetGold(80) removes 500 and adds 80.
    void SetGold(int gold) {
        Player().ReduceMoney(Player().GetMoney());
        Player().AddMoney(gold, false);
    }

    // A cell on the screen made from the shipped template, bound to a slot and started.
    NormalFurnitureCell& MakeCell(const std::string& key) {
        auto made = Template::Instantiate("NormalFurnitureCell");
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method must
        // return a reference.
        EXPECT_NE(made, nullptr);
        Node* node = Engine::Get().SceneRoot().AddChild(std::move(made));
        auto* cell = node->AddComponent<NormalFurnitureCell>();
        // The slot is bound before the first frame runs, so the cell already has its key when the
        // engine starts it.
        cell->ResetData(key);
        // Exactly one frame: the loop in Run enters at 0 and ends at 1/60.
        Run(1.0 / 60);
        return *cell;
    }

    // The path starts at the cell's own node, so the same path works for several cells on the
    // screen at once.
    static Node* Part(NormalFurnitureCell& cell, const char* path) {
        return cell.GetNode().Find(path);
    }
    static bool Shown(Node* node) { return node != nullptr && node->ActiveInHierarchy(); }
    // A missing root, node or label gives a text that names the path, so a comparison fails with a
    // readable message instead of following a null pointer.
    static std::string Text(Node* root, const char* path) {
        Node* node = root != nullptr ? root->Find(path) : nullptr;
        auto* label = node != nullptr ? node->GetComponent<Label>() : nullptr;
        return label != nullptr ? label->Text() : "<no label at " + std::string(path) + ">";
    }

    // The banners on the screen, oldest first.
    static std::vector<std::string> Banners() {
        std::vector<std::string> shown;
        for (auto* banner : CommonUI::Banners()) shown.push_back(banner->Message());
        return shown;
    }

    // Records the house and cell events from now on.
    void Listen() {
        events_.Add(Game().RegisterEvent<NormalFurnitureLevelEvent>(
            [this](const NormalFurnitureLevelEvent& e) { levels_.push_back(e); }));
        events_.Add(Game().RegisterEvent<UnlockNormalFurnitureEvent>(
            [this](const UnlockNormalFurnitureEvent& e) { unlocked_.push_back(e.FurnitureName); }));
        events_.Add(Game().RegisterEvent<UnlockSpecialFurnitureEvent>(
            [this](const UnlockSpecialFurnitureEvent& e) {
                specialUnlocked_.push_back(e.FurnitureName);
            }));
        events_.Add(Game().RegisterEvent<UpdateFurnitureBuffToDiscountEvent>(
            [this](const UpdateFurnitureBuffToDiscountEvent&) { ++discounts_; }));
    }

    static void Run(double seconds) {
        constexpr double kFrame = 1.0 / 60;
        // Time passes in whole frames, rounded up: 0.02 seconds takes two. The small tolerance
        // absorbs the rounding error of the repeated sum, which could otherwise add a seventh
        // frame to 0.1 seconds. Zero or less runs no frame.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) Engine::Get().Step(kFrame);
    }

    UnregisterList events_;
    std::vector<NormalFurnitureLevelEvent> levels_;
    std::vector<std::string> unlocked_;
    std::vector<std::string> specialUnlocked_;
    int discounts_ = 0;

  private:
    // Points the text group at the source resources just for these two loads and then puts the
    // former directory back, so later loads in a test resolve as before. The two tables are
    // replaced as a whole, unlike the normal suites, which are added one by one.
    static void LoadShippedTables() {
        auto& loader = ResourceLoader::Get();
        const auto previous = loader.GroupDir("textasset");
        loader.SetGroupDir("textasset", std::string(QUISTEL_SOURCE_RESOURCES) + "/textasset");
        LoadingGameConf::Instance().SpecialSuiteDictById =
            CsvController::LoadTable<SpecialSuite>(LoadingGameConf::kSpecialSuiteById).records;
        LoadingChapterConf::Instance().ItemConfigDictById =
            CsvController::LoadTable<ItemConfig>(LoadingChapterConf::kItemConfig).records;
        loader.SetGroupDir("textasset", previous);
    }
};

}  // namespace quistel::test
