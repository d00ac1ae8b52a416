#include "house/HouseScene.h"

#include <cstdint>
#include <tuple>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/widgets/Image.h"
#include "house/AmphitheaterStage.h"
#include "house/CameraController.h"
#include "house/HouseViewScriptCommands.h"
#include "house/TwoDEventListener.h"

namespace quistel {

namespace {

// Cream of the flat's walls, seen only before the first background is set.
constexpr Color kWall{250, 240, 228, 255};

// A node covering its parent exactly.
std::shared_ptr<Node> Covering(const char* name) {
    auto node = Node::Create(name);
    node->anchorMin = {0, 0};
    node->anchorMax = {1, 1};
    node->pivot = {0, 0};
    node->size = {0, 0};
    return node;
}

Node* AddStretched(Node& parent, const char* name) { return parent.AddChild(Covering(name)); }

// A soft bright band crossing the background and a faint veil over all of it. The band is
// three upright strips laid over each other, brightest in the middle: upright boxes are what
// the software renderer fills fastest, and the shine runs for two and a half seconds.
Node* AddShine(Node& bg, const HouseLayout& layout) {
    Node* shine = AddStretched(bg, "Shine");
    AddStretched(*shine, "Veil")->AddComponent<Image>()->color = {255, 252, 242, 60};
    Node* band = shine->AddChild("Band");
    band->anchorMin = band->anchorMax = {0, 0};
    band->position = {0, layout.world.y / 2};
    band->size = {260, layout.world.y};
    for (auto [name, width, alpha] : {std::tuple{"Halo", 260.0f, 40}, std::tuple{"Glow", 150.0f, 55},
                                      std::tuple{"Core", 60.0f, 70}}) {
        Node* strip = band->AddChild(name);
        strip->anchorMin = {0.5f, 0};
        strip->anchorMax = {0.5f, 1};
        strip->size = {width, 0};
        strip->AddComponent<Image>()->color = {255, 251, 238, static_cast<std::uint8_t>(alpha)};
    }
    for (Node* part : {shine->Find("Veil"), band->Find("Halo"), band->Find("Glow"), band->Find("Core")})
        part->GetComponent<Image>()->raycastTarget = false;
    shine->SetActive(false);
    return shine;
}

}  // namespace

std::shared_ptr<Node> MakeHouseScene() { return MakeHouseScene(HouseLayout::Load(), AmphitheaterLayout::Load()); }

std::shared_ptr<Node> MakeHouseScene(HouseLayout layout, const std::optional<AmphitheaterLayout>& stage) {
    RegisterHouseViewScriptCommands();
    auto root = Covering("TwoD");
    Node* view = AddStretched(*root, "MainCamera");
    Node* house = view->AddChild("House");
    house->anchorMin = house->anchorMax = {0, 0};
    house->pivot = {0, 0};
    house->size = layout.world;

    Node* bgNode = AddStretched(*house, "bg");
    auto* bg = bgNode->AddComponent<Image>();
    bg->color = kWall;
    Node* shine = AddShine(*bgNode, layout);
    Node* suite = AddStretched(*house, "suite");
    if (stage) house->AddChild(AmphitheaterStage::Make(*stage));

    auto* camera = view->AddComponent<CameraController>();
    camera->Bounds = {0, 0, layout.world.x, layout.world.y};
    camera->house = house;
    camera->camera.position = layout.config.MainCameraPos.empty() ? Vec2{Engine::kScreenWidth / 2, layout.world.y / 2}
                                                                  : layout.config.MainCameraPos.front();
    camera->Apply();

    auto* listener = root->AddComponent<TwoDEventListener>();
    listener->suite = suite;
    listener->bg = bg;
    listener->m2DCamera = camera;
    listener->shine = shine;
    listener->layout = std::move(layout);
    return root;
}

}  // namespace quistel
