/*
 * Play-script commands that drive and check the house view: dragging, reading the camera, checking
 * which furniture record is shown, and calling, tapping and checking visitors. Handlers return an
 * empty result on success and a text with the reason otherwise. They find the house and the stage
 * by node name in the scene on each call and keep no state between calls, so they work on whatever
 * scene is up at that moment. Visitor commands combine two sources: the stage for figures that are
 * shown, the visitor clock for those it still holds.
 */
#include "house/HouseViewScriptCommands.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "config/IReadOnlyTheatreConfigModel.h"
#include "core/QuistelGame.h"
#include "house/AmphitheaterStage.h"
#include "house/CameraController.h"
#include "house/HouseSuite.h"
#include "house/ISmallAmphitheaterSystem.h"
#include "house/SmallAmphitheater.h"
#include "house/SmallAmphitheaterManager.h"
#include "house/TwoDEventListener.h"
#include "ui/PlayScript.h"

namespace quistel {

namespace {

using Result = std::optional<std::string>;

// Length in seconds of one engine step during a scripted drag.
constexpr double kFrame = 1.0 / 60;
constexpr int kDragSteps = 8;
constexpr float kVisitorLeftOfCentre = 200;

// Null while no flat is in the scene; the callers turn that into a message or skip the step.
TwoDEventListener* House() {
    Node* root = Engine::Get().SceneRoot().FindDeep("TwoD");
    return root != nullptr ? root->GetComponent<TwoDEventListener>() : nullptr;
}

std::optional<std::vector<float>> Numbers(const std::string& args, std::size_t count) {
    std::istringstream in(args);
    std::vector<float> values;
    float v = 0;
    while (in >> v) values.push_back(v);
    // Reading stops at the end of the text or at the first word that is no number, and eof tells
    // the two apart. "12 up" yields one value but no eof, so it is refused even where one number
    // is wanted.
    if (!in.eof() || values.size() != count) return std::nullopt;
    for (float x : values)
        if (!std::isfinite(x)) return std::nullopt;
    return values;
}

// Plays a whole gesture before returning: press, eight moves and release, each followed by a
// frame, so ten frames in all. The engine thus sees a movement spread over time, not one leap.
Result Drag(const std::string& args) {
    auto p = Numbers(args, 4);
    if (!p) return fmt::format("expected drag X1 Y1 X2 Y2, found \"{}\"", args);
    auto& engine = Engine::Get();
    const Vec2 from{(*p)[0], (*p)[1]}, to{(*p)[2], (*p)[3]};
    engine.PointerDown(from);
    engine.Step(kFrame);
    for (int i = 1; i <= kDragSteps; ++i) {
        // Starts at 1/8 because the press already stands at `from`, and ends at exactly 1. A drag
        // from x 800 to 400 moves to 750 first and to 400 last. The cast keeps the division from
        // being done in integers.
        const float t = static_cast<float>(i) / kDragSteps;
        engine.PointerMove(from + (to - from) * t);
        engine.Step(kFrame);
    }
    engine.PointerUp(to);
    engine.Step(kFrame);
    return std::nullopt;
}

Result ExpectView(const std::string& args) {
    auto x = Numbers(args, 1);
    if (!x) return fmt::format("expected a house x, found \"{}\"", args);
    auto* house = House();
    if (house == nullptr || house->m2DCamera == nullptr) return std::string("no house camera in the scene");
    const float at = house->m2DCamera->camera.position.x;
    // One house unit of difference is allowed either way, so 1440 accepts 1439 to 1441.
    if (std::abs(at - (*x)[0]) > 1) return fmt::format("expected the house view at x {}, found {}", (*x)[0], at);
    return std::nullopt;
}

// Relies on the tree HouseSuite builds: a group named after the slot, with children named after
// record ids.
Result ExpectPiece(const std::string& args) {
    std::istringstream in(args);
    std::string slot, id;
    if (!(in >> slot >> id)) return fmt::format("expected a slot and a record id, found \"{}\"", args);
    auto* house = House();
    Node* group = house != nullptr && house->suite != nullptr ? house->suite->Find(slot) : nullptr;
    if (group == nullptr) return fmt::format("no furniture group \"{}\" in the house", slot);
    std::string shown;
    for (Node* child : group->Children()) {
        // The effect is a child of the group too, but no record, so it must not count as a shown
        // piece.
        if (!child->ActiveSelf() || child->Name() == HouseSuite::kEffect) continue;
        if (!shown.empty()) shown += ", ";
        shown += child->Name();
    }
    // All visible records are joined before comparing. Two at once give a text such as "101, 102",
    // which can never equal the single word asked for, so the check also catches a record left on
    // by mistake.
    if (shown == id) return std::nullopt;
    return fmt::format("expected {} to show record {}, found {}", slot, id, shown.empty() ? "none" : shown);
}

SmallAmphitheaterManager* Stage() {
    Node* root = Engine::Get().SceneRoot().FindDeep(AmphitheaterStage::kRoot);
    return root != nullptr ? root->GetComponent<SmallAmphitheaterManager>() : nullptr;
}

ISmallAmphitheaterSystem* VisitorClock() {
    return QuistelGame::Exists() ? QuistelGame::Interface().GetSystem<ISmallAmphitheaterSystem>() : nullptr;
}

// Accepts one whole number above 0 and nothing after it; both "7 x" and "7x" are refused because
// `rest` gets filled.
std::optional<int> VisitorId(const std::string& args) {
    std::istringstream in(args);
    int id = 0;
    std::string rest;
    if (!(in >> id) || in >> rest || id <= 0) return std::nullopt;
    return id;
}

Result ForceVisitor(const std::string& args) {
    auto id = VisitorId(args);
    if (!id) return fmt::format("expected a visitor id, found \"{}\"", args);
    auto* clock = VisitorClock();
    auto* table = QuistelGame::Exists() ? QuistelGame::Interface().GetModel<IReadOnlyTheatreConfigModel>() : nullptr;
    if (clock == nullptr || table == nullptr) return std::string("the visitor clock is not set up yet");
    // The clock is given the visitor's row, counted from 1 in the table's order, not the id. With
    // visitors 11, 14 and 20 in that order, asking for 14 forces row 2. The count goes up before
    // the comparison, so skipped rows are counted as well.
    int row = 0;
    for (const auto& [visitor, record] : table->GetSmallAmphitheaterDictById()) {
        ++row;
        if (visitor != *id) continue;
        clock->SetForceThing(row);
        return std::nullopt;
    }
    return fmt::format("the visitor table has no visitor {}", *id);
}

Result TapVisitor(const std::string& args) {
    auto id = VisitorId(args);
    if (!id) return fmt::format("expected a visitor id, found \"{}\"", args);
    auto* stage = Stage();
    // Only a figure that is shown can be tapped; a visitor still on its way is reported as not on
    // stage.
    auto* figure = stage != nullptr ? stage->ShownFigure(*id) : nullptr;
    if (figure == nullptr) return fmt::format("visitor {} is not on stage", *id);
    // The view turns to the visitor first, as a player would drag it there, with the visitor
    // in the left of the screen, where the lobby's buttons leave the floor in view.
    if (auto* house = House(); house != nullptr && house->m2DCamera != nullptr) {
        auto* camera = house->m2DCamera;
        // Looking 200 units to the right of the visitor puts it left of the centre: for a visitor
        // at x 900 the view is asked to go to 1100. The height stays as it was. Apply comes before
        // the tap, so that the tap is made in the turned view.
        camera->LookAt({figure->StandPoint().x + kVisitorLeftOfCentre, camera->camera.position.y});
        camera->Apply();
    }
    if (!Engine::Get().TapNode(figure->GetNode())) return fmt::format("visitor {} did not take the tap", *id);
    return std::nullopt;
}

// "present" needs the figure on stage; "absent" needs it neither on stage nor held by the clock. A
// visitor on its way therefore fails both checks, and the message says which case was found.
Result ExpectVisitor(const std::string& args) {
    std::istringstream in(args);
    std::string id, state, rest;
    in >> id >> state;
    auto visitor = VisitorId(id);
    // The test for a further word comes last, once the id and the state have proved valid.
    if (!visitor || (state != "present" && state != "absent") || in >> rest)
        return fmt::format("expected a visitor id and present or absent, found \"{}\"", args);
    auto* stage = Stage();
    if (stage == nullptr) return std::string("no amphitheater in the scene");
    const bool shown = stage->ShownFigure(*visitor) != nullptr;
    auto* clock = VisitorClock();
    const bool held = clock != nullptr && clock->Infos().contains(*visitor);
    if (state == "present" && !shown)
        return fmt::format("expected visitor {} on stage, {}", *visitor, held ? "it is on its way" : "it has not come");
    if (state == "absent" && (shown || held))
        return fmt::format("expected visitor {} gone, {}", *visitor, shown ? "it stands on stage" : "it is on its way");
    return std::nullopt;
}

}  // namespace

// MakeHouseScene calls this before it builds the tree, so the commands are known by the time a
// flat stands in the scene.
void RegisterHouseViewScriptCommands() {
    PlayScript::RegisterCommand("force-visitor", ForceVisitor);
    PlayScript::RegisterCommand("tap-visitor", TapVisitor);
    PlayScript::RegisterCommand("expect-visitor", ExpectVisitor);
    PlayScript::RegisterCommand("drag", Drag);
    PlayScript::RegisterCommand("expect-house-view", ExpectView);
    PlayScript::RegisterCommand("expect-house-piece", ExpectPiece);
}

}  // namespace quistel
