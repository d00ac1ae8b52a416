/*
 * Builds the nodes of the flat's furniture from the tables and the player's pieces. Build collects
 * normal and special pieces, follows each one's record chain through ChainThrough, sorts the
 * pieces into the layout's drawing order and lets AddGroup make one group for each. Pictures,
 * decorations and the effect all start hidden, so something else has to switch on the record to be
 * shown. Build clears nothing: a second successful call on the same suite adds the groups again.
 */
#include "house/HouseSuite.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "config/LoadingGameConf.h"
#include "core/QuistelGame.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/widgets/Image.h"
#include "house/INormalFurnitureModel.h"
#include "house/ISpecialFurnitureModel.h"
#include "house/ParticleOver.h"
#include "platform/Log.h"

namespace quistel {

namespace {

// One step of a piece's chain: the record id, which becomes the child's name, and the picture
// drawn for it.
struct PieceRecord {
    int id;
    std::string picture;
};

// `group` is the picture group shared by the records; it is a bare pointer, fed here from
// HouseSuite's constants, which outlive the piece.
struct Piece {
    std::string name;
    const char* group;
    std::vector<PieceRecord> records;
};

// Every record of the chain that passes through `id`, first to last; a broken or circular
// chain gives what could be followed.
template <class T>
std::vector<PieceRecord> ChainThrough(int id, const TableDict<T>& byId) {
    // Records link forwards only, so this reversed index (next id to own id) is needed to walk
    // back to the start. A NextId of 0 ends a chain and is left out.
    OrderedMap<int, int> before;
    for (const auto& [key, record] : byId)
        if (record && record->NextId != 0) before.insert(record->NextId, record->Id);
    int start = id;
    std::unordered_set<int> seen{start};
    // `seen` stops the walk on a circular chain. With 1 to 2 to 3 to 1 and id 2, it steps back to
    // 1 and 3, meets 2 again and leaves 3 as the start; the forward walk then gives 3, 1, 2.
    while (const int* previous = before.find(start)) {
        if (!seen.insert(*previous).second) break;
        start = *previous;
    }
    std::vector<PieceRecord> chain;
    seen.clear();
    for (int at = start; at != 0 && seen.insert(at).second;) {
        const auto* record = byId.find(at);
        // An id without a row ends the chain here; if the very first id has none, the result is
        // empty.
        if (record == nullptr || !*record) break;
        chain.push_back({at, (*record)->MainIcon});
        at = (*record)->NextId;
    }
    return chain;
}

// A piece whose record is not in the table is logged but still added. It gets a group with no
// pictures, just the effect.
template <class Dict, class T>
void AddPieces(const Dict& owned, const TableDict<T>& byId, const char* group, std::vector<Piece>& pieces) {
    for (const auto& [name, state] : owned) {
        auto records = ChainThrough(state.Id, byId);
        if (records.empty()) Log::Get().error("房屋: {} 的记录 {} 不在表里，房间里不摆它", name, state.Id);
        pieces.push_back({name, group, std::move(records)});
    }
}

// Furniture pictures take no part in raycasts, so a tap or drag on them can reach what handles it.
Node* AddPicture(Node& parent, std::string name, const char* group, const std::string& picture) {
    Node* node = parent.AddChild(std::move(name));
    auto* image = node->AddComponent<Image>(group, picture);
    image->raycastTarget = false;
    return node;
}

void Stretch(Node& node) {
    node.anchorMin = {0, 0};
    node.anchorMax = {1, 1};
    node.size = {0, 0};
}

// A square light centred on a point of the piece's canvas.
void AddLight(Node& effect, const char* name, Vec2 centre, float side, Color color) {
    Node* light = effect.AddChild(name);
    light->anchorMin = light->anchorMax = {0, 0};
    light->position = centre;
    light->size = {side, side};
    auto* system = light->AddComponent<ParticleEffect>();
    system->duration = HouseSuite::kEffectSeconds;
    system->playOnEnable = false;
    system->color = color;
}

// The group is anchored by its bottom centre, matching how the layout gives the place. The records
// fill the whole canvas on top of each other, so one of them is meant to be visible at a time.
void AddGroup(Node& suite, const Piece& piece, const HouseSlotPlace& place, const HouseLayout& layout) {
    const auto& decorations = LoadingGameConf::Instance().SmallFurnitureDictByGuideId;
    Node* group = suite.AddChild(piece.name);
    group->anchorMin = group->anchorMax = {0, 0};
    group->pivot = {0.5f, 0};
    group->position = place.bottomCentre;
    group->size = place.canvas;
    for (const auto& record : piece.records) {
        Node* child = AddPicture(*group, std::to_string(record.id), piece.group, record.picture);
        Stretch(*child);
        // Decorations are looked up by the id of the furniture record they belong to; most of the
        // setup below is skipped for a record without one.
        if (const auto* decoration = decorations.find(record.id); decoration != nullptr && *decoration) {
            Node* small = AddPicture(*child, "Decoration", HouseSuite::kDecorationGroup, (*decoration)->MainIcon);
            small->anchorMin = small->anchorMax = {0, 0};
            small->pivot = {0.5f, 0};
            small->position = place.decoration;
            small->size = layout.decorationCanvas;
            small->SetActive(false);
        }
        child->SetActive(false);
    }
    Node* effect = group->AddChild(HouseSuite::kEffect);
    Stretch(*effect);
    const Vec2 middle = place.canvas * 0.5f;
    // Glow must be added first, because GetChild(0) below picks it to carry ParticleOver. On a
    // canvas of 200 by 100, Glow is 220 wide at (100, 50) and Sparkle 70 wide at (100, 70).
    AddLight(*effect, "Glow", middle, std::max(place.canvas.x, place.canvas.y) * 1.1f, {255, 236, 190, 150});
    AddLight(*effect, "Sparkle", {middle.x, place.canvas.y * 0.7f}, std::min(place.canvas.x, place.canvas.y) * 0.7f,
             {255, 250, 235, 200});
    effect->GetChild(0)->AddComponent<ParticleOver>();
    effect->SetActive(false);
}

}  // namespace

// All checks come before the first change to the suite, so the caller can try again after a false.
bool HouseSuite::Build(Node& suite, const HouseLayout& layout) {
    if (!QuistelGame::Exists()) return false;
    auto& game = QuistelGame::Interface();
    auto* normal = game.GetModel<INormalFurnitureModel>();
    auto* special = game.GetModel<ISpecialFurnitureModel>();
    if (normal == nullptr || special == nullptr) return false;
    const auto& tables = LoadingGameConf::Instance();
    std::vector<Piece> pieces;
    AddPieces(normal->NormalFurnitureDict(), tables.NormalSuiteDictById, kNormalGroup, pieces);
    AddPieces(special->SpecialFurnitureDict(), tables.SpecialSuiteDictById, kSpecialGroup, pieces);

    // Back to front as the layout lists the slots; a piece it does not place comes last,
    // standing in the middle of the flat.
    std::stable_sort(pieces.begin(), pieces.end(), [&layout](const Piece& a, const Piece& b) {
        // The rank is the slot's index in the layout; an unplaced piece gets the number of slots,
        // one past the last index. The sort is stable, so unplaced pieces keep their order, normal
        // before special.
        auto rank = [&layout](const Piece& p) {
            const auto* place = layout.Slot(p.name);
            return place != nullptr ? place - layout.slots.data() : static_cast<std::ptrdiff_t>(layout.slots.size());
        };
        return rank(a) < rank(b);
    });
    for (const auto& piece : pieces) {
        const HouseSlotPlace* place = layout.Slot(piece.name);
        HouseSlotPlace fallback{piece.name, {200, 200}, {layout.world.x / 2, layout.world.y / 4}, {100, 200}};
        if (place == nullptr) {
            Log::Get().error("房屋布局里没有 {} 的位置，先摆在房间中间", piece.name);
            place = &fallback;
        }
        AddGroup(suite, piece, *place, layout);
    }
    return true;
}

}  // namespace quistel
