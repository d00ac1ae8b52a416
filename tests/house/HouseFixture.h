/*
 * Builds a small flat with a working house scene for tests. SetUp fills the config tables, gives
 * the player starting furniture, prepares the UI root and only then parses the layout and adds the
 * scene, because the house is built from all of these. A test then calls Init to have the
 * furniture displayed, sends commands through the container and moves time on with Run. The
 * helpers read the result straight from the scene's nodes, the camera and the UI root, so a test
 * sees what is displayed and not only what the models hold.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/LoadingGameConf.h"
#include "core/IPlayerBaseModel.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/widgets/Image.h"
#include "house/CameraController.h"
#include "house/HouseLayout.h"
#include "house/HouseScene.h"
#include "house/HouseSuite.h"
#include "house/IBuffModel.h"
#include "house/INormalFurnitureModel.h"
#include "house/ISpecialFurnitureModel.h"
#include "house/InitTwoDCommand.h"
#include "house/TwoDEventListener.h"
#include "support/GameFixture.h"
#include "ui/UIRoot.h"

namespace quistel::test {

// A flat of three screens on a few records of its own:
//   screen 0 (camera x 360):  Bed      601
//   screen 1 (camera x 1080): Sofa     101 -> 102 -> 103   (decorations: 101 buff 3002, 102 buff 3009)
//   screen 2 (camera x 1800): WorkDesk 1101 -> 1102        (a special piece)
// A new player owns Sofa 101; the Bed is locked and the work desk not yet assembled.
class HouseFixture : public GameFixture {
protected:
    static constexpr double kFrame = 1.0 / 60;

    // The world is three views of 720 side by side, hence cameras at 360, 1080 and 1800. The slots
    // are listed in another order than the screens on purpose of the tests: the house's groups
    // follow the slot list, WorkDesk, Bed, Sofa, while the screens alone decide where the camera
    // goes.
    static constexpr const char* kLayout = R"({
      "world": { "width": 2160, "height": 1280 },
      "decorationCanvas": { "width": 96, "height": 96 },
      "screens": [
        { "camera": [360, 640, 0], "slots": ["Bed"] },
        { "camera": [1080, 640, 0], "slots": ["Sofa"] },
        { "camera": [1800, 640, 0], "slots": ["WorkDesk"] }
      ],
      "slots": [
        { "name": "WorkDesk", "canvas": [300, 210], "x": 1800, "bottom": 480, "decoration": [255, 188] },
        { "name": "Bed", "canvas": [420, 240], "x": 360, "bottom": 305, "decoration": [110, 100] },
        { "name": "Sofa", "canvas": [380, 220], "x": 1080, "bottom": 305, "decoration": [110, 90] }
      ]
    })";

    void SetUp() override {
        Engine::Reset();
        Template::ClearCache();
        GameFixture::SetUp();
        FillTables();
        StartPlayer();
        UIRoot::Init();
        MakeHouse();
    }

    void TearDown() override {
        // The scene goes before the tables and the container, so the house does not outlive the
        // records and models it was built on.
        Engine::Reset();
        auto& tables = LoadingGameConf::Instance();
        tables.NormalSuiteDictById.clear();
        tables.SpecialSuiteDictById.clear();
        tables.SmallFurnitureDictByGuideId.clear();
        GameFixture::TearDown();
    }

    void MakeHouse() {
        std::vector<std::string> problems;
        HouseLayout layout = HouseLayout::Parse(kLayout, problems);
        // A fault in the layout text ends this method before a house is built, leaving twoD_ and
        // house_ as they were.
        ASSERT_TRUE(problems.empty());
        // The scene tree takes ownership of the house; twoD_ and house_ only point into it and are
        // renewed here on every build.
        twoD_ = Engine::Get().SceneRoot().AddChild(MakeHouseScene(std::move(layout), stage_));
        house_ = twoD_->GetComponent<TwoDEventListener>();
        // One frame lets the new components start before a test sends them anything.
        Engine::Get().Step(kFrame);
    }

    // A new house on the player's furniture as it is now.
    void Rebuild() {
        // The old house goes first, so two houses are not listening to the same container. The
        // player's furniture and buffs stay as they are; a test that wants the starting state
        // calls StartPlayer before this.
        twoD_->Destroy();
        MakeHouse();
    }

    // The slots of a new player, on the fixture's records.
    void StartPlayer() {
        auto& normal = Game().GetModel<INormalFurnitureModel>()->NormalFurnitureDict();
        normal.clear();
        normal.insert("Sofa", {101, 1, 2, 1});
        normal.insert("Bed", {601, 0, 0, 0});
        auto& special = Game().GetModel<ISpecialFurnitureModel>()->SpecialFurnitureDict();
        special.clear();
        special.insert("WorkDesk", {1101, 0, 1});
        Game().GetModel<IBuffModel>()->Buffs().clear();
    }

    // SetUp does not call this, so a test can change furniture or buffs before the house first
    // displays them.
    void Init() { Game().SendCommand(InitTwoDCommand()); }

    static void Run(double seconds) {
        // The tolerance keeps rounding in the repeated sum from adding a frame: 0.1 seconds is six
        // frames, not seven.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) Engine::Get().Step(kFrame);
    }

    // The records a group shows, "" for none, "a, b" for more than one.
    std::string Shown(const std::string& slot) const {
        Node* group = house_->suite->Find(slot);
        if (group == nullptr) return "no group";
        std::string shown;
        for (Node* child : group->Children()) {
            // The level-up effect is a sibling of the records and is active while its light plays,
            // so it is left out by name.
            if (!child->ActiveSelf() || child->Name() == HouseSuite::kEffect) continue;
            if (!shown.empty()) shown += ", ";
            shown += child->Name();
        }
        return shown;
    }

    bool DecorationShown(const std::string& slot, int record) const {
        Node* child = house_->suite->Find(slot + "/" + std::to_string(record));
        // The decoration is the record's first child, and a record without one, such as 103, has
        // no children. Only the decoration's own flag is read, so it can be true under a hidden
        // record; use Shown to learn which record is visible.
        return child != nullptr && child->ChildCount() > 0 && child->GetChild(0)->ActiveSelf();
    }

    static bool UIVisible() { return UIRoot::GetUIRoot().IsVisibleByScale(); }
    // The camera pans over several frames, so compare with a small tolerance once it has moved.
    float ViewX() const { return house_->m2DCamera->camera.position.x; }
    std::string Background() const { return house_->bg->picture; }

    IPlayerBaseModel& Player() { return *Game().GetModel<IPlayerBaseModel>(); }

    Node* twoD_ = nullptr;
    TwoDEventListener* house_ = nullptr;
    // The amphitheater over the flat, when a test sets one before SetUp.
    std::optional<AmphitheaterLayout> stage_;

private:
    template <class T>
    static void AddChain(TableDict<T>& byId, std::vector<int> ids, const std::string& picture) {
        // Links each record to the one after it and numbers the pictures from 1: for 101, 102, 103
        // the NextId values are 102, 103 and 0, and the second picture is "ptjj_sofa_big_2". The
        // last id gets 0, which ends the chain.
        for (std::size_t i = 0; i < ids.size(); ++i) {
            auto record = std::make_shared<T>();
            record->Id = ids[i];
            record->NextId = i + 1 < ids.size() ? ids[i + 1] : 0;
            record->MainIcon = picture + std::to_string(i + 1);
            byId.insert(ids[i], record);
        }
    }

    static void FillTables() {
        auto& tables = LoadingGameConf::Instance();
        // Both normal chains go into one table and are told apart only by their links. Nothing is
        // emptied here; TearDown does that.
        AddChain(tables.NormalSuiteDictById, {101, 102, 103}, "ptjj_sofa_big_");
        AddChain(tables.NormalSuiteDictById, {601}, "ptjj_bed_big_");
        AddChain(tables.SpecialSuiteDictById, {1101, 1102}, "jzjj_workdesk_big_");
        for (auto [id, record, buff] : {std::tuple{40002, 101, 3002}, std::tuple{40009, 102, 3009}}) {
            auto decoration = std::make_shared<SmallFurniture>();
            decoration->Id = id;
            decoration->GuideId = record;
            decoration->BuffId = buff;
            decoration->MainIcon = "xwj_" + std::to_string(id);
            // Stored under the furniture record and not under the decoration's own id: 40002 is
            // found by 101 and 40009 by 102.
            tables.SmallFurnitureDictByGuideId.insert(record, decoration);
        }
    }
};

}  // namespace quistel::test
