/*
 * Builds the list of decorations on show and presents it in a scrolling panel. Each time the
 * window is enabled, Listing takes a fresh snapshot from the models into listed_, and the list
 * then asks CellView for rows by index into it. A tap clears the dot in that snapshot only; the
 * story model's red list is dealt with by the command that Back sends.
 */
#include "house/SmallFurnitureCollectionWindow.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "config/LoadingGameConf.h"
#include "config/TableText.h"
#include "core/QuistelGame.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ScrollList.h"
#include "house/FurnitureViewParts.h"
#include "house/IBuffModel.h"
#include "house/INormalFurnitureModel.h"
#include "house/MissingRecordLog.h"
#include "house/SmallFurnitureCell.h"
#include "house/SmallFurnitureDetailWindow.h"
#include "story/IStoryModel.h"
#include "story/UpdateBookRedPointCommand.h"
#include "ui/WindowManager.h"

namespace quistel {

namespace {

using Parts = FurnitureViewParts;

constexpr int kLocked = 0;

// Whether some unlocked slot shows the record right now.
bool ShownInFlat(const NormalFurnitureDictType& slots, int recordId) {
    // A locked slot does not count, even when its record matches.
    return std::any_of(slots.begin(), slots.end(), [recordId](const auto& slot) {
        return slot.second.Status != kLocked && slot.second.Id == recordId;
    });
}

}  // namespace

std::vector<SmallFurnitureCollectionWindow::Listed> SmallFurnitureCollectionWindow::Listing() {
    auto& game = QuistelGame::Interface();
    auto* buffs = game.GetModel<IBuffModel>();
    auto* furniture = game.GetModel<INormalFurnitureModel>();
    auto* story = game.GetModel<IStoryModel>();
    // Buffs and furniture are required. Without the story model the list is still built, only with
    // no red dots.
    if (buffs == nullptr || furniture == nullptr) return {};
    const auto& tables = LoadingGameConf::Instance();
    const std::vector<int>* fresh = story != nullptr ? story->GetOneRedListData(kRedType) : nullptr;

    std::vector<Listed> listed;
    for (const auto& [key, intensity] : buffs->GetAllBuff()) {
        const auto buffId = TableText::ParseInt32(key);
        // Buff keys are text; one that is not a number cannot match a decoration and is skipped.
        if (!buffId) continue;
        const auto* decorations = tables.SmallFurnitureDictByBuffId.find(*buffId);
        if (decorations == nullptr) continue;
        for (const auto& decoration : *decorations) {
            if (!decoration) continue;
            // A decoration pointing at an unknown furniture record is logged and left out, while
            // the rest of the list goes on.
            if (!tables.NormalSuiteDictById.contains(decoration->GuideId)) {
                MissingRecordLog::Once(fmt::format("小家具{}装饰的家具{}不在家具表中，不列出",
                                                   decoration->Id, decoration->GuideId));
                continue;
            }
            if (!ShownInFlat(furniture->NormalFurnitureDict(), decoration->GuideId)) continue;
            const bool redFlag = fresh != nullptr && std::find(fresh->begin(), fresh->end(),
                                                               decoration->Id) != fresh->end();
            listed.push_back({decoration, redFlag});
        }
    }
    return listed;
}

void SmallFurnitureCollectionWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    Node* root = GetRoot();
    if (root == nullptr) return;
    if (Node* back = root->FindDeep("BackBtn"))
        if (auto* button = back->GetComponent<Button>()) button->AddListener([this] { Back(); });
}

ScrollList* SmallFurnitureCollectionWindow::List() const {
    Node* list = Parts::At(GetRoot(), kListPath);
    return list != nullptr ? list->GetComponent<ScrollList>() : nullptr;
}

// The snapshot has to be taken before the list is loaded, because the row count and CellView both
// read listed_.
void SmallFurnitureCollectionWindow::OnEnable() {
    BaseWindow::OnEnable();
    listed_ = Listing();
    Parts::Show(Parts::At(GetRoot(), "Panel/Empty"), listed_.empty());
    ScrollList* list = List();
    if (list == nullptr) return;
    list->ClearAll();
    Node* cell = Parts::At(GetRoot(), kCellPath);
    // The template cell sets one height for all rows.
    const float height = cell != nullptr ? cell->size.y : 0;
    list->SetDataSource({[this] { return static_cast<int>(listed_.size()); },
                         [height](int) { return height; },
                         [this](ScrollList& l, int i) { return CellView(l, i); }});
    list->ReloadData();
    // The panel is only as tall as its rows need, its template's height at most; more rows
    // scroll.
    if (Node* panel = Parts::At(GetRoot(), "Panel")) {
        // What the panel needs around the viewport. With a panel of 1000 and a viewport of 800
        // this is 200, so rows of 450 in all give a panel of 650, and an empty list gives 500.
        const float chrome = panel->size.y - list->ViewportSize();
        panel->size.y = std::min(
            panel->size.y, chrome + (listed_.empty() ? kEmptyListHeight : list->ContentSize()));
        // Loaded again because the panel's height may have changed since the first load.
        list->ReloadData();
    }
}

Node* SmallFurnitureCollectionWindow::CellView(ScrollList& list, int index) {
    if (index < 0 || index >= static_cast<int>(listed_.size())) return nullptr;
    const Listed& entry = listed_[static_cast<std::size_t>(index)];
    Node* view = list.GetCellView("SmallFurnitureCell", [this] {
        // Should the template part be missing, a bare node stands in, so the row still exists and
        // carries its cell component.
        auto made = Template::InstantiatePart(resName, kCellPath);
        if (!made) made = Node::Create("SmallFurnitureCell");
        made->SetActive(true);
        made->AddComponent<SmallFurnitureCell>();
        return made;
    });
    // Named after its decoration, so a play script finds the row.
    view->SetName(std::to_string(entry.info->Id));
    if (auto* cell = view->GetComponent<SmallFurnitureCell>()) {
        // Seen once is seen: the row keeps its dot off when it scrolls back in.
        cell->OnDetail = [this, index](std::shared_ptr<const SmallFurniture> info) {
            listed_[static_cast<std::size_t>(index)].redFlag = false;
            OpenDetail(*info);
        };
        cell->InitData(entry.info, entry.redFlag);
    }
    return view;
}

// The window is opened first and looked up afterwards, so that there is one to fill; if the lookup
// finds none, nothing is filled.
void SmallFurnitureCollectionWindow::OpenDetail(const SmallFurniture& info) {
    auto& windows = WindowManager::Instance();
    windows.OpenWindow(WindowType::SmallFurnitureDetailWindow);
    if (auto* detail =
            windows.GetWindow<SmallFurnitureDetailWindow>(WindowType::SmallFurnitureDetailWindow))
        detail->InitData(info);
}

void SmallFurnitureCollectionWindow::Back() {
    // Sent only on this way out, so a dot tapped away in the list is not yet cleared in the story
    // model before it.
    GetContainer().SendCommand(UpdateBookRedPointCommand(kRedType));
    Close(false);
}

}  // namespace quistel
