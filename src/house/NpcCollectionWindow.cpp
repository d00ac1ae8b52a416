/*
 * Lists the characters as cards in a scroll list. OnEnable pairs each config record with its story
 * share in entries_, then gives the list callbacks for count, height and view, and CellView fills
 * a card from the entry at its index. While the listener is registered, a change of the unlock
 * count refreshes the active cards. A card that wants its detail calls back into OpenDetail.
 */
#include "house/NpcCollectionWindow.h"

#include <string>

#include "config/LoadingGameConf.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ScrollList.h"
#include "house/FurnitureViewParts.h"
#include "house/INpcModel.h"
#include "house/NpcCell.h"
#include "house/NpcDetailWindow.h"
#include "house/NpcProgress.h"
#include "story/UpdateBookRedPointCommand.h"
#include "ui/WindowManager.h"

namespace quistel {

namespace {

using Parts = FurnitureViewParts;

}  // namespace

void NpcCollectionWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    Node* root = GetRoot();
    if (root == nullptr) return;
    if (Node* back = root->FindDeep("BackBtn"))
        if (auto* button = back->GetComponent<Button>()) button->AddListener([this] { Back(); });
}

ScrollList* NpcCollectionWindow::List() const {
    Node* list = Parts::At(GetRoot(), kListPath);
    return list != nullptr ? list->GetComponent<ScrollList>() : nullptr;
}

void NpcCollectionWindow::OnEnable() {
    BaseWindow::OnEnable();
    // The window can be shown again with the old entries still in place; without this the
    // characters would be listed twice.
    entries_.clear();
    // Story shares are worked out here once per showing. RefreshCards renews lock and pieces but
    // not these.
    for (const auto& [row, info] : LoadingGameConf::Instance().GetNpcConfigDict())
        if (info) entries_.push_back({info, NpcProgress::Story(*info)});
    ScrollList* list = List();
    if (list == nullptr) return;
    // The cards of an earlier showing go; the template stays, inactive.
    list->ClearAll();
    // Cards are copies of this template, so its height serves for each row; without a template the
    // rows get height 0.
    Node* cell = Parts::At(GetRoot(), kCellPath);
    const float height = cell != nullptr ? cell->size.y : 0;
    list->SetDataSource({[this] { return static_cast<int>(entries_.size()); },
                         [height](int) { return height; },
                         [this](ScrollList& l, int i) { return CellView(l, i); }});
    // The callbacks read entries_ when they are called, so it has to be filled, and the source
    // set, before the list is reloaded.
    list->ReloadData();
}

void NpcCollectionWindow::OnAddListener() {
    BaseWindow::OnAddListener();
    // A character unlocked while the cards show (from its detail, say) turns its card at once.
    if (auto* npcs = GetContainer().GetModel<INpcModel>())
        listeners_.Add(npcs->UnlockNpcCount().Register([this](const int&) { RefreshCards(); }));
}

void NpcCollectionWindow::OnRemoveListener() {
    // The registered callback captures this window, so it is dropped whenever the window stops
    // listening.
    listeners_.UnRegisterAll();
    BaseWindow::OnRemoveListener();
}

void NpcCollectionWindow::RefreshCards() {
    ScrollList* list = List();
    if (list == nullptr) return;
    // Cards outside the active views need no refresh: when one is filled later, InitData reads its
    // state anew.
    for (Node* view : list->ActiveViews())
        if (auto* cell = view->GetComponent<NpcCell>()) cell->Refresh();
}

Node* NpcCollectionWindow::CellView(ScrollList& list, int index) {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return nullptr;
    const Entry& entry = entries_[static_cast<std::size_t>(index)];
    // The factory copies the template part, or makes a bare node when there is none, and adds the
    // NpcCell itself. The copy is switched on because the template is kept inactive.
    Node* view = list.GetCellView("NpcCell", [this] {
        auto cell = Template::InstantiatePart(resName, kCellPath);
        if (!cell) cell = Node::Create("NpcCell");
        cell->SetActive(true);
        cell->AddComponent<NpcCell>();
        return cell;
    });
    // Named after its character, so a play script finds the card.
    view->SetName(std::to_string(entry.info->Id));
    if (auto* cell = view->GetComponent<NpcCell>()) {
        cell->OnDetail = [this](const NpcConfig& info, float p) { OpenDetail(info, p); };
        cell->InitData(entry.info, entry.story);
    }
    return view;
}

void NpcCollectionWindow::OpenDetail(const NpcConfig& info, float p) {
    auto& windows = WindowManager::Instance();
    // The window is opened first and then looked up to be filled; if the lookup gives nothing, the
    // character is simply not passed on.
    windows.OpenWindow(WindowType::NpcDetailWindow);
    if (auto* detail = windows.GetWindow<NpcDetailWindow>(WindowType::NpcDetailWindow))
        detail->InitData(info, p);
}

void NpcCollectionWindow::Back() {
    // The dot is cleared on leaving through the back button, not on opening the window.
    GetContainer().SendCommand(UpdateBookRedPointCommand(kRedType));
    Close(false);
}

}  // namespace quistel
