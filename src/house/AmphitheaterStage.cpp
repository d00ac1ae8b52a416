/*
 * Builds the node tree of the stage from a layout. Figure makes a hidden node with its clips,
 * AddVisitorFigure adds the component that holds its play order, and Make hangs visitors, walkers
 * and effects under one root whose manager gets the bands and pointers to the moving figures. The
 * order in which children are added matters, since later ones are drawn over earlier ones.
 * MakeFigure serves both Make and the manager's copyFigure, so later copies are built just like
 * the first ones.
 */
#include "house/AmphitheaterStage.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/Node.h"
#include "engine/SkeletonAnimation.h"
#include "house/SmallAmphitheater.h"
#include "house/SmallAmphitheaterManager.h"

namespace quistel {

namespace {

// One clip and its length in seconds. A table of these lists the clips in playing order and may
// name a clip more than once.
struct ClipTime {
    const char* name;
    double seconds;
};

// One play of a visitor: it stands, then does its thing.
constexpr ClipTime kVisitorPlay[] = {{"idle", 0.8}, {"act", 0.8}};
// The neighbour stands and chats twice over, then goes.
constexpr ClipTime kChatPlay[] = {{"idle", 1.0}, {"chat", 2.0}, {"idle", 1.0}, {"chat", 2.0}};
constexpr ClipTime kWalk[] = {{"walk1", 0.25}, {"walk2", 0.25}};
constexpr ClipTime kHammer[] = {{"hit1", 0.2}, {"hit2", 0.2}};
constexpr ClipTime kSmoke[] = {{"puff1", 0.12}, {"puff2", 0.12}, {"puff3", 0.12}};
constexpr ClipTime kCoins[] = {{"coins", 0.8}};
constexpr ClipTime kShine[] = {{"shine", 1.0}};
constexpr Vec2 kEffectSize{220, 220};
constexpr Vec2 kSmokeSize{200, 200};

// Keeps order and repeats, as the play order needs them: kChatPlay gives idle, chat, idle, chat,
// which lasts 6 seconds in all.
template <std::size_t N>
std::vector<std::string> Names(const ClipTime (&clips)[N]) {
    std::vector<std::string> names;
    for (const auto& clip : clips) names.emplace_back(clip.name);
    return names;
}

// A hidden figure standing on its bottom centre, drawing the pictures of `group`.
template <std::size_t N>
std::shared_ptr<Node> Figure(const std::string& name, const std::string& group, const ClipTime (&clips)[N],
                             Vec2 size) {
    auto node = Node::Create(name);
    // Anchored to the parent's bottom left corner with the pivot at the feet, so a figure's
    // position is simply where its feet stand.
    node->anchorMin = node->anchorMax = {0, 0};
    node->pivot = {0.5f, 0};
    node->size = size;
    auto* skeleton = node->AddComponent<SkeletonAnimation>();
    skeleton->group = group;
    for (const auto& clip : clips) skeleton->AddClip(clip.name, clip.seconds);
    node->SetActive(false);
    return node;
}

// Pass the same clip table here as to Figure, or the play would name clips the skeleton was not
// given. The parent takes over the node; the returned pointer only borrows it.
template <std::size_t N>
Node* AddVisitorFigure(Node& parent, std::shared_ptr<Node> figure, const ClipTime (&clips)[N]) {
    auto* visitor = figure->AddComponent<SmallAmphitheater>();
    visitor->play = Names(clips);
    figure->layer = SmallAmphitheaterManager::kVisitorLayer;
    return parent.AddChild(std::move(figure));
}

// Anchors in opposite corners and no size of its own make the node fill its parent, so a look
// takes the size of its holder.
void Stretch(Node& node) {
    node.anchorMin = {0, 0};
    node.anchorMax = {1, 1};
    node.pivot = {0.5f, 0};
    node.size = {0, 0};
    node.position = {};
}

// Position and scale go to the holder. For visitor 1 that is the node around the three looks, so
// they share one place and one size.
void AddVisitor(Node& stage, int id, Vec2 feet, const AmphitheaterLayout& layout, float scale) {
    const std::string name = std::to_string(id);
    Node* holder = nullptr;
    if (id == 1) {
        // Visitor 1 comes in one of three looks.
        auto looks = Node::Create(name);
        looks->anchorMin = looks->anchorMax = {0, 0};
        looks->pivot = {0.5f, 0};
        looks->size = layout.figure;
        holder = stage.AddChild(std::move(looks));
        for (const char* look : {"1a", "1b", "1c"}) {
            Node* figure = AddVisitorFigure(*holder, Figure(look, std::string("amph_") + look, kVisitorPlay, layout.figure),
                                            kVisitorPlay);
            Stretch(*figure);
        }
        // The holder is hidden as well as each look, so both must be activated before a look can
        // be seen. The holder itself carries no SmallAmphitheater; its looks do.
        holder->SetActive(false);
    } else if (name == SmallAmphitheater::kChatFigure) {
        holder = AddVisitorFigure(stage, Figure(name, "amph_" + name, kChatPlay, layout.figure), kChatPlay);
    } else {
        holder = AddVisitorFigure(stage, Figure(name, "amph_" + name, kVisitorPlay, layout.figure), kVisitorPlay);
    }
    holder->position = feet;
    holder->scale = {scale, scale};
}

}  // namespace

// Gives nullptr for a name it does not know. The walker and the two carriers share the same step
// timing and differ only in their picture group.
std::shared_ptr<Node> AmphitheaterStage::MakeFigure(const std::string& name, const AmphitheaterLayout& layout) {
    if (name == "Walk") return Figure(name, "amph_walk", kWalk, layout.figure);
    if (name == "Move1") return Figure(name, "amph_move1", kWalk, layout.figure);
    if (name == "Move2") return Figure(name, "amph_move2", kWalk, layout.figure);
    if (name == "FurnitureUpdate") return Figure(name, "amph_hammer", kHammer, layout.figure);
    if (name == SmallAmphitheaterManager::kSmoke) {
        auto smoke = Figure(name, "amph_smoke", kSmoke, kSmokeSize);
        // Unlike the standing figures, a puff is placed by its middle.
        smoke->pivot = {0.5f, 0.5f};
        return smoke;
    }
    return nullptr;
}

std::shared_ptr<Node> AmphitheaterStage::Make(const AmphitheaterLayout& layout) {
    auto root = Node::Create(kRoot);
    root->anchorMin = {0, 0};
    root->anchorMax = {1, 1};
    root->pivot = {0, 0};
    root->size = {0, 0};
    auto* manager = root->AddComponent<SmallAmphitheaterManager>();
    // These are set before the visitors are added, because ScaleAt is asked of this same manager
    // below.
    manager->walkStartPos = layout.walkStart;
    manager->frontBand = layout.frontBand;
    manager->frontRow = layout.frontRow;
    manager->backRow = layout.backRow;

    // Back to front, so whoever stands nearer is drawn over whoever stands behind.
    std::vector<std::pair<int, Vec2>> spots(layout.spots.begin(), layout.spots.end());
    // A larger y is further back. Feet at y 400, 300 and 400 for visitors 1, 2 and 3 give the
    // order 1, 3, 2: equal heights keep the id order of the map.
    std::stable_sort(spots.begin(), spots.end(), [](const auto& a, const auto& b) { return a.second.y > b.second.y; });
    for (const auto& [id, feet] : spots) AddVisitor(*root, id, feet, layout, manager->ScaleAt(feet.y));

    // The root owns these nodes and the manager only points at them. They come after the visitors
    // and so are drawn over them.
    manager->Walk = root->AddChild(MakeFigure("Walk", layout));
    manager->Move1 = root->AddChild(MakeFigure("Move1", layout));
    manager->Move2 = root->AddChild(MakeFigure("Move2", layout));
    manager->FurnitureUpdate = root->AddChild(MakeFigure("FurnitureUpdate", layout));
    // The layout is captured by value, as this function lives on in the manager after the caller's
    // layout may be gone.
    manager->copyFigure = [layout](const std::string& name) { return MakeFigure(name, layout); };

    // The effects reuse the visitor set-up for its play order, here a single clip, and are then
    // taken off the visitor layer again.
    Node* coins = AddVisitorFigure(*root, Figure(SmallAmphitheaterManager::kCoins, "amph_reward", kCoins, kEffectSize),
                                   kCoins);
    coins->layer = 0;
    Node* shine = AddVisitorFigure(*root, Figure(SmallAmphitheaterManager::kShine, "amph_reward", kShine, kEffectSize),
                                   kShine);
    shine->layer = 0;
    // The shine stands at the feet of visitor 2. Without a spot for that visitor it keeps its
    // initial position.
    if (auto cat = layout.spots.find(2); cat != layout.spots.end()) shine->position = cat->second;
    return root;
}

}  // namespace quistel
