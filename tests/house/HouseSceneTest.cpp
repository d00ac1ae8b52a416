#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <string>
#include <vector>

#include "engine/ParticleEffect.h"
#include "engine/ResourceLoader.h"
#include "house/FurnitureUpdateAnimEvent.h"
#include "house/HouseFixture.h"
#include "house/NormalFurnitureLevelCommand.h"
#include "house/SpawnCarryAnimEvent.h"
#include "platform/Log.h"
#include "ui/CommonUI.h"
#include "ui/WindowManager.h"

namespace quistel::test {
namespace {

class HouseSceneTest : public HouseFixture {
protected:
    void Buy(const std::string& slot, int id) { Game().SendCommand(NormalFurnitureLevelCommand(slot, id, true, true)); }
    void Step(const std::string& slot, int id) {
        Game().SendCommand(NormalFurnitureLevelCommand(slot, id, true, false));
    }

    // A carrier (or hammerer) that answers `after` seconds late, or never when nothing.
    template <class E>
    void AnswerAfter(std::optional<double> after, std::vector<E>* seen = nullptr) {
        handles_.Add(Game().RegisterEvent<E>([after, seen](const E& e) {
            if (seen != nullptr) seen->push_back(e);
            if (!after) return;
            auto cb = e.Cb;
            auto obj = e.obj;
            Engine::Get().GetScheduler().After(*after, [cb, obj] {
                if constexpr (std::is_invocable_v<decltype(cb), const NormalFurnitureLevelEvent&>)
                    cb(obj);
                else
                    cb();
            });
        }));
    }

    void TearDown() override {
        handles_.UnRegisterAll();
        HouseFixture::TearDown();
    }

    UnregisterList handles_;
};

// What the house shows after each rebuild: exactly the record in force of every bought slot
// and assembled piece, with its decoration when the decoration's buff is owned, whatever an
// earlier rebuild showed (another account's furniture, say).
TEST_F(HouseSceneTest, InitShowsExactlyTheRecordsInForceAndOwnedDecorations) {
    struct Case {
        const char* name;
        SingleNormalFurniture sofa, bed;
        SingleSpecialFurniture desk;
        std::vector<int> buffs;
        const char *sofaShows, *bedShows, *deskShows;
        bool sofaDecoration;
    };
    const Case cases[] = {
        {"a new player", {101, 1, 2, 1}, {601, 0, 0, 0}, {1101, 0, 1}, {}, "101", "", "", false},
        {"the sofa's decoration owned", {101, 1, 2, 1}, {601, 0, 1, 0}, {1101, 0, 1}, {3002}, "101", "", "", true},
        {"a later record; another record's decoration owned",
         {102, 0, 2, 5},
         {601, 1, 2, 1},
         {1102, 1, 2},
         {3002},
         "102",
         "601",
         "1102",
         false},
        {"the later record's own decoration", {102, 0, 2, 5}, {601, 1, 2, 1}, {1101, 0, 1}, {3009}, "102", "601", "",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& normal = Game().GetModel<INormalFurnitureModel>()->NormalFurnitureDict();
        normal.at("Sofa") = c.sofa;
        normal.at("Bed") = c.bed;
        Game().GetModel<ISpecialFurnitureModel>()->SpecialFurnitureDict().at("WorkDesk") = c.desk;
        auto& buffs = Game().GetModel<IBuffModel>()->Buffs();
        buffs.clear();
        for (int buff : c.buffs) buffs.insert(std::to_string(buff), 100);
        Init();
        EXPECT_EQ(Shown("Sofa"), c.sofaShows);
        EXPECT_EQ(Shown("Bed"), c.bedShows);
        EXPECT_EQ(Shown("WorkDesk"), c.deskShows);
        EXPECT_EQ(DecorationShown("Sofa", c.sofa.Id), c.sofaDecoration);
        EXPECT_TRUE(UIVisible());
        EXPECT_FALSE(house_->Shining());
    }
    EXPECT_EQ(Background(), Player().Skin().Value());
}

// Every record of a piece's chain stands in its group, named with its id, at the layout's
// place; a decoration stands on the record it belongs to.
TEST_F(HouseSceneTest, GroupsHoldEveryRecordOfTheirChainAtTheLayoutsPlace) {
    Game().GetModel<INormalFurnitureModel>()->NormalFurnitureDict().at("Sofa").Id = 102;
    Init();
    std::vector<std::string> order;
    for (Node* group : house_->suite->Children()) order.push_back(group->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"WorkDesk", "Bed", "Sofa"}));
    Node* sofa = house_->suite->Find("Sofa");
    std::vector<std::string> children;
    for (Node* child : sofa->Children()) children.push_back(child->Name());
    EXPECT_EQ(children, (std::vector<std::string>{"101", "102", "103", HouseSuite::kEffect}));
    EXPECT_EQ(sofa->position, (Vec2{1080, 305}));
    EXPECT_EQ(sofa->size, (Vec2{380, 220}));
    auto* picture = sofa->Find("102")->GetComponent<Image>();
    EXPECT_EQ(picture->group, "ptjj");
    EXPECT_EQ(picture->picture, "ptjj_sofa_big_2");
    Node* decoration = sofa->Find("101")->GetChild(0);
    EXPECT_EQ(decoration->GetComponent<Image>()->picture, "xwj_40002");
    EXPECT_EQ(decoration->position, (Vec2{110, 90}));
    EXPECT_EQ(sofa->Find("103")->ChildCount(), 0u);
    EXPECT_EQ(house_->suite->Find("WorkDesk/1101")->GetComponent<Image>()->group, "jzjj");
}

// A new container (the save cleared and another account in) is listened to from the next
// frame on, its player's background included; the old one is heard no more.
TEST_F(HouseSceneTest, TheHouseListensToANewContainerFromTheNextFrame) {
    Init();
    Boot();
    StartPlayer();
    Game().GetModel<INormalFurnitureModel>()->NormalFurnitureDict().at("Bed") = {601, 1, 2, 1};
    Engine::Get().Step(kFrame);
    Init();
    EXPECT_EQ(Shown("Bed"), "601");
    Player().Skin().SetValue("bg_level3");
    EXPECT_EQ(Background(), "bg_level3");
    EXPECT_TRUE(house_->Shining());
}

// A decoration won later appears with the rebuild that follows the reward.
TEST_F(HouseSceneTest, ADecorationWonLaterAppearsAfterTheRebuild) {
    Init();
    EXPECT_FALSE(DecorationShown("Sofa", 101));
    Game().GetModel<IBuffModel>()->CreateOrUpdateBuff(3002, 800, true);
    EXPECT_FALSE(DecorationShown("Sofa", 101));
    Init();
    EXPECT_TRUE(DecorationShown("Sofa", 101));
}

// A purchase with nobody to carry it in: the window layer steps aside, the view pans to the
// piece's screen, the piece is there at once with its level-up light, and the windows come
// back 0.7 s later.
TEST_F(HouseSceneTest, APurchaseWithoutCarriersShowsThePieceAndGivesTheWindowsBack) {
    Init();
    ASSERT_EQ(ViewX(), 360);
    Buy("Sofa", 102);
    EXPECT_FALSE(UIVisible());
    EXPECT_EQ(Shown("Sofa"), "102");
    Node* effect = house_->suite->Find("Sofa/Effect_ShenJi");
    EXPECT_TRUE(effect->ActiveSelf());
    EXPECT_TRUE(effect->GetChild(0)->GetComponent<ParticleEffect>()->IsPlaying());
    EXPECT_TRUE(effect->GetChild(1)->GetComponent<ParticleEffect>()->IsPlaying());
    Run(0.65);
    EXPECT_FALSE(UIVisible());
    EXPECT_NEAR(ViewX(), 1080, 0.5);
    Run(0.1);
    EXPECT_TRUE(UIVisible());
    Run(HouseSuite::kEffectSeconds);
    EXPECT_FALSE(effect->ActiveSelf());
}

// The carrier's and the hammerer's answers, late or missing: the piece appears when the
// carrier arrives or its wait ends, and the windows always come back 0.7 s after.
TEST_F(HouseSceneTest, ACarryInWaitsForItsCarrierWithinABound) {
    struct Case {
        const char* name;
        std::optional<double> carrier;  // nothing: nobody listens
        bool carrierListens;
        std::optional<double> hammer;
        bool hammerListens;
        double arrives;  // when the piece is shown
        double shownAgain;
    };
    const Case cases[] = {
        {"a carrier that takes a second", 1.0, true, std::nullopt, false, 1.0, 1.7},
        {"a carrier that never arrives", std::nullopt, true, std::nullopt, false, 5.0, 5.7},
        {"a hammerer that never finishes", 0.5, true, std::nullopt, true, 0.5, 1.2},
        {"a hammerer that takes two seconds", 0.5, true, 2.0, true, 0.5, 1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handles_.UnRegisterAll();
        Rebuild();
        Init();
        std::vector<SpawnCarryAnimEvent> carried;
        if (c.carrierListens) AnswerAfter<SpawnCarryAnimEvent>(c.carrier, &carried);
        if (c.hammerListens) AnswerAfter<FurnitureUpdateAnimEvent>(c.hammer);
        ScopedLogCapture log;
        Buy("Bed", 601);
        ASSERT_EQ(carried.size(), 1u);
        EXPECT_EQ(carried[0].AimPos, (Vec2{360, 305}));
        EXPECT_EQ(carried[0].obj.Furniture, "Bed");
        Run(c.arrives - 0.05);
        EXPECT_EQ(Shown("Bed"), "");
        EXPECT_FALSE(UIVisible());
        Run(0.1);
        EXPECT_EQ(Shown("Bed"), "601");
        Run(c.shownAgain - c.arrives - 0.1);
        EXPECT_FALSE(UIVisible());
        Run(0.1);
        EXPECT_TRUE(UIVisible());
        Run(6);
        EXPECT_TRUE(UIVisible());
        EXPECT_EQ(Shown("Bed"), "601");
        EXPECT_EQ(log.Contains("搬运家具在5秒内没有回应"), !c.carrier.has_value());
        EXPECT_EQ(log.Contains("敲打升级动画在5秒内没有回应"), c.hammerListens && !c.hammer.has_value());
    }
}

// Events the house cannot show change nothing and never keep the windows away.
TEST_F(HouseSceneTest, AnEventItCannotShowLeavesTheHouseAndTheWindowsAlone) {
    struct Case {
        const char* name;
        const char* slot;
        int id;
        bool carry;
        const char* logged;
    };
    const Case cases[] = {
        {"no record (after a chain's last)", "Sofa", 0, true, nullptr},
        {"no record, a plain step", "Sofa", 0, false, nullptr},
        {"a slot the house has no group for", "Sofa2", 102, true, "房屋里没有家具 Sofa2"},
        {"a record the group does not hold", "Sofa", 999, true, "房屋里 Sofa 没有记录 999"},
        {"a record the group does not hold, a plain step", "Sofa", 999, false, "房屋里 Sofa 没有记录 999"},
    };
    Init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLogCapture log;
        Game().SendCommand(NormalFurnitureLevelCommand(c.slot, c.id, true, c.carry));
        EXPECT_EQ(Shown("Sofa"), "101");
        Run(0.02);
        EXPECT_TRUE(UIVisible());
        EXPECT_EQ(ViewX(), 360);
        if (c.logged != nullptr) {
            int lines = 0;
            for (const auto& text : log.Texts()) lines += text.find(c.logged) != std::string::npos ? 1 : 0;
            EXPECT_EQ(lines, 1);
        } else {
            EXPECT_TRUE(log.Texts().empty());
        }
    }
}

// Two purchases close together: the windows stay away until the later one is in, then come
// back for good; the view ends on the later piece. A busy carrier that drops the second
// request costs that purchase its bounded wait, no more.
TEST_F(HouseSceneTest, TwoQuickPurchasesNeverLeaveTheWindowsHidden) {
    struct Case {
        const char* name;
        bool busyDropsSecond;
        double hiddenUntil;
    };
    const Case cases[] = {
        {"a carrier for each", false, 2.0},
        {"a carrier that drops a request while busy", true, 5.3 + 0.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handles_.UnRegisterAll();
        StartPlayer();
        Rebuild();
        Init();
        auto busy = std::make_shared<bool>(false);
        handles_.Add(Game().RegisterEvent<SpawnCarryAnimEvent>([busy, drops = c.busyDropsSecond](const SpawnCarryAnimEvent& e) {
            if (drops && *busy) return;
            *busy = true;
            auto cb = e.Cb;
            auto obj = e.obj;
            Engine::Get().GetScheduler().After(1.0, [busy, cb, obj] {
                *busy = false;
                cb(obj);
            });
        }));
        Buy("Bed", 601);
        Run(0.3);
        Buy("Sofa", 102);
        Run(1.65);  // the bed is in and its 0.7 s are over
        EXPECT_EQ(Shown("Bed"), "601");
        EXPECT_FALSE(UIVisible());
        Run(c.hiddenUntil - 1.95 - 0.05);
        EXPECT_FALSE(UIVisible());
        Run(0.1);
        EXPECT_TRUE(UIVisible());
        EXPECT_EQ(Shown("Sofa"), "102");
        EXPECT_NEAR(ViewX(), 1080, 0.5);
        Run(6);
        EXPECT_TRUE(UIVisible());
    }
}

// The windows are back 0.7 s after a piece is in, while its hammering may still run: a
// piece bought on meanwhile is the one that stays, however late or out of turn the earlier
// hammering ends, and no light is played for the piece that has gone.
TEST_F(HouseSceneTest, ALateHammeringNeverBringsBackAPieceThatHasMovedOn) {
    struct Case {
        const char* name;
        bool answerInReverse;  // else nobody answers and both waits run out
    };
    const Case cases[] = {
        {"a hammerer that never finishes", false},
        {"hammerings finished in reverse order", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handles_.UnRegisterAll();
        StartPlayer();
        Rebuild();
        Init();
        std::vector<FurnitureUpdateAnimEvent> hammered;
        AnswerAfter<FurnitureUpdateAnimEvent>(std::nullopt, &hammered);
        Buy("Sofa", 102);
        Run(1.0);
        ASSERT_TRUE(UIVisible());
        Buy("Sofa", 103);
        EXPECT_EQ(Shown("Sofa"), "103");
        Node* effect = house_->suite->Find("Sofa/Effect_ShenJi");
        ASSERT_EQ(hammered.size(), 2u);
        if (c.answerInReverse) {
            hammered[1].Cb();
            Run(HouseSuite::kEffectSeconds + 0.1);
            ASSERT_FALSE(effect->ActiveSelf());
            hammered[0].Cb();
        } else {
            Run(TwoDEventListener::kAnswerBound - 1.0 - 0.05);
            ASSERT_FALSE(effect->ActiveSelf());
            Run(0.1);
        }
        EXPECT_EQ(Shown("Sofa"), "103");
        EXPECT_FALSE(effect->ActiveSelf());
        Run(6);
        EXPECT_EQ(Shown("Sofa"), "103");
        EXPECT_TRUE(UIVisible());
    }
}

// A group without its level-up effect still takes its piece, and the windows come back.
TEST_F(HouseSceneTest, AGroupWithoutItsEffectStillTakesItsPiece) {
    Init();
    house_->suite->Find("Bed/Effect_ShenJi")->Destroy();
    ScopedLogCapture log;
    Buy("Bed", 601);
    EXPECT_EQ(Shown("Bed"), "601");
    Run(0.75);
    EXPECT_TRUE(UIVisible());
    EXPECT_TRUE(log.Contains("没有升级特效"));
}

// A house that goes while a carry-in holds the windows gives them back.
TEST_F(HouseSceneTest, AHouseDestroyedDuringACarryInGivesTheWindowsBack) {
    Init();
    AnswerAfter<SpawnCarryAnimEvent>(std::nullopt);
    Buy("Bed", 601);
    EXPECT_FALSE(UIVisible());
    twoD_->Destroy();
    EXPECT_TRUE(UIVisible());
    Run(6);
    EXPECT_TRUE(UIVisible());
}

// A step inside a record lights the piece without a carry-in; the windows never leave.
TEST_F(HouseSceneTest, AStepInsideARecordLightsThePieceWithoutACarryIn) {
    Init();
    std::vector<SpawnCarryAnimEvent> carried;
    AnswerAfter<SpawnCarryAnimEvent>(0.1, &carried);
    Step("Sofa", 101);
    EXPECT_TRUE(carried.empty());
    EXPECT_TRUE(UIVisible());
    EXPECT_EQ(ViewX(), 360);
    EXPECT_TRUE(house_->suite->Find("Sofa/Effect_ShenJi")->ActiveSelf());
    Run(HouseSuite::kEffectSeconds + 0.1);
    EXPECT_FALSE(house_->suite->Find("Sofa/Effect_ShenJi")->ActiveSelf());
}

// The level-up particle leaves the piece once its light is over and flies over the windows
// (in the notice layer) to the lobby's level text.
TEST_F(HouseSceneTest, TheLevelUpParticleFliesOverTheWindowsToTheLobbysLevelText) {
    const auto templates = MakeTempDir("quistel-house-ui");
    {
        std::ofstream lobby(templates / "LobbyWindow.json");
        lobby << R"({"name": "LobbyWindow", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
          "children": [{"name": "SafeArea", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
            "children": [{"name": "Top", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 230]},
              "children": [{"name": "SceneLevel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                "children": [{"name": "Progress", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                  "children": [{"name": "SceneLvText", "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                    "pos": [200, 20], "size": [80, 40]}}]}]}]}]}]})";
    }
    ResourceLoader::Get().SetGroupDir("ui", templates);
    Template::ClearCache();
    WindowManager::Instance().OpenWindow(WindowType::LobbyWindow);
    Node* target = WindowManager::Instance().Find(WindowType::LobbyWindow)->GetRoot()->Find(TwoDEventListener::kLevelText);
    ASSERT_NE(target, nullptr);
    Init();
    const Vec2 sofa = house_->suite->Find("Sofa/101")->WorldPosition();

    Step("Sofa", 101);
    Run(HouseSuite::kEffectSeconds - 0.05);
    auto particleNow = [] { return UIRoot::GetNoticeStation().Find("Effect/Effect_ShenJi_fei"); };
    EXPECT_TRUE(particleNow() == nullptr || !particleNow()->ActiveSelf());
    Run(0.1);
    Node* particle = particleNow();
    ASSERT_NE(particle, nullptr);
    EXPECT_TRUE(particle->ActiveSelf());
    EXPECT_NEAR(particle->WorldPosition().x, sofa.x, 0.5);
    EXPECT_NEAR(particle->WorldPosition().y, sofa.y, 0.5);
    EXPECT_FALSE(house_->suite->Find("Sofa/Effect_ShenJi")->ActiveSelf());
    Run(CommonUI::kParticleWait + CommonUI::kParticleFlight + 0.05);
    EXPECT_FALSE(particle->ActiveSelf());
    EXPECT_NEAR(particle->WorldPosition().x, target->WorldPosition().x, 0.5);
    EXPECT_NEAR(particle->WorldPosition().y, target->WorldPosition().y, 0.5);
    ResourceLoader::Get().ClearGroupDir("ui");
    std::filesystem::remove_all(templates);
}

// The background follows the flat's level; only a different background shines.
TEST_F(HouseSceneTest, OnlyANewBackgroundShinesAndTheShineFadesIn2Point5Seconds) {
    Init();
    const std::string first = Player().Skin().Value();
    Player().Skin().SetValue(first);
    EXPECT_FALSE(house_->Shining());
    Init();
    EXPECT_FALSE(house_->Shining());

    Player().Skin().SetValue("bg_level2");
    EXPECT_EQ(Background(), "bg_level2");
    EXPECT_EQ(house_->bg->group, "UI/Hall/2d");
    EXPECT_TRUE(house_->Shining());
    Run(2.4);
    EXPECT_TRUE(house_->Shining());
    EXPECT_LT(house_->shine->opacity, 0.5f);
    Run(0.2);
    EXPECT_FALSE(house_->Shining());
    Player().Skin().SetValue("bg_level2");
    EXPECT_FALSE(house_->Shining());
}

}  // namespace
}  // namespace quistel::test
