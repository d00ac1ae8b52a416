#include "house/HouseViewScriptCommands.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "house/CameraController.h"
#include "house/HouseSuite.h"
#include "house/TwoDEventListener.h"
#include "ui/PlayScript.h"

namespace quistel {

namespace {

using Result = std::optional<std::string>;

constexpr double kFrame = 1.0 / 60;
constexpr int kDragSteps = 8;

TwoDEventListener* House() {
    Node* root = Engine::Get().SceneRoot().FindDeep("TwoD");
    return root != nullptr ? root->GetComponent<TwoDEventListener>() : nullptr;
}

std::optional<std::vector<float>> Numbers(const std::string& args, std::size_t count) {
    std::istringstream in(args);
    std::vector<float> values;
    float v = 0;
    while (in >> v) values.push_back(v);
    if (!in.eof() || values.size() != count) return std::nullopt;
    for (float x : values)
        if (!std::isfinite(x)) return std::nullopt;
    return values;
}

Result Drag(const std::string& args) {
    auto p = Numbers(args, 4);
    if (!p) return fmt::format("expected drag X1 Y1 X2 Y2, found \"{}\"", args);
    auto& engine = Engine::Get();
    const Vec2 from{(*p)[0], (*p)[1]}, to{(*p)[2], (*p)[3]};
    engine.PointerDown(from);
    engine.Step(kFrame);
    for (int i = 1; i <= kDragSteps; ++i) {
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
    if (std::abs(at - (*x)[0]) > 1) return fmt::format("expected the house view at x {}, found {}", (*x)[0], at);
    return std::nullopt;
}

Result ExpectPiece(const std::string& args) {
    std::istringstream in(args);
    std::string slot, id;
    if (!(in >> slot >> id)) return fmt::format("expected a slot and a record id, found \"{}\"", args);
    auto* house = House();
    Node* group = house != nullptr && house->suite != nullptr ? house->suite->Find(slot) : nullptr;
    if (group == nullptr) return fmt::format("no furniture group \"{}\" in the house", slot);
    std::string shown;
    for (Node* child : group->Children()) {
        if (!child->ActiveSelf() || child->Name() == HouseSuite::kEffect) continue;
        if (!shown.empty()) shown += ", ";
        shown += child->Name();
    }
    if (shown == id) return std::nullopt;
    return fmt::format("expected {} to show record {}, found {}", slot, id, shown.empty() ? "none" : shown);
}

}  // namespace

void RegisterHouseViewScriptCommands() {
    PlayScript::RegisterCommand("drag", Drag);
    PlayScript::RegisterCommand("expect-house-view", ExpectView);
    PlayScript::RegisterCommand("expect-house-piece", ExpectPiece);
}

}  // namespace quistel
