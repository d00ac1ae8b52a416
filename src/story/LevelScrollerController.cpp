/*
 * Turns a chapter's levels and its progress record into rows and feeds them to a scroll list.
 * SetData and Start may come in either order: both bind, and the list is first loaded in Start,
 * once the data source is set. Later changes arrive through SetData or the back-to-chapter event,
 * which rebuild the rows. The record is held by raw pointer and read again on each rebuild, so it
 * must outlive its use here.
 */
#include "story/LevelScrollerController.h"

#include <algorithm>
#include <string>

#include "core/QuistelGame.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/ScrollList.h"
#include "platform/Log.h"
#include "story/BackChapterPageEvent.h"
#include "story/ChatWindow.h"
#include "story/IStoryModel.h"
#include "story/LevelCellView.h"
#include "ui/WindowManager.h"

namespace quistel {

void LevelScrollerController::Bind() {
    if (bound_) return;
    bound_ = true;
    Node& root = GetNode();
    if (Node* list = root.Find("SafeArea/Scroller")) scroller = list->GetComponent<ScrollList>();
    // A copy of the template is made just to read its height and is dropped at once; without a
    // template the default height stays.
    if (Node* title = root.Find("SafeArea/Top/Title")) titleText = title->GetComponent<Label>();
    // Every level cell is as high as the cell template says.
    if (auto cell = Template::Instantiate(cellViewPrefab)) cellSize = cell->size.y;
}

void LevelScrollerController::SetData(const LevelList& list, const std::string& titleName, SingleChapterData* dict) {
    Bind();
    if (titleText != nullptr) titleText->SetText(titleName);
    _list = list;
    _dict = dict;
    LoadContent();
    // Before Start the list has no data source from here, so the reload is left to Start.
    if (started_ && scroller != nullptr) scroller->ReloadData();
}

void LevelScrollerController::LoadContent() {
    _data.clear();
    int index = _dict != nullptr ? _dict->Index : 0;
    // Nothing could ever open the first level of a record that counts below zero.
    if (index < 0) {
        const int chapter = !_list.empty() && _list.front() ? _list.front()->Belong : 0;
        Log::Get().warn("章节 {} 的进度记录 Index 为 {}，按 0 处理", chapter, index);
        index = 0;
    }
    // Follows the last level that was not null, so a gap in the list does not break the chain of
    // "passed before" levels.
    std::shared_ptr<const GroupConfig> previous;
    for (std::size_t i = 0; i < _list.size(); ++i) {
        const auto& level = _list[i];
        if (!level) continue;
        LevelCellData entry;
        entry.GroupConfig = level;
        // Ratings are keyed by the level number as text; a level without one gets 0 flowers, not
        // the 3 that FlowerPoints gives for an unknown rating.
        const int* rating = _dict != nullptr ? _dict->PassPart.find(std::to_string(level->Part)) : nullptr;
        entry.Flower = rating != nullptr ? IStoryModel::FlowerPoints(*rating) : 0;
        // Index counts from 0 and includes its own position: with Index 2, positions 0, 1 and 2
        // are open and 3 is locked. The position is that in `_list`, where skipped null levels
        // still count.
        entry.IsUnlock = index >= static_cast<int>(i);
        entry.Previous = previous;
        previous = level;
        _data.push_back(std::move(entry));
    }
}

void LevelScrollerController::Start() {
    Bind();
    started_ = true;
    if (scroller != nullptr) {
        scroller->SetDataSource({[this] { return GetNumberOfCells(); },
                                 [this](int i) { return GetCellSize(i); },
                                 [this](ScrollList& list, int i) { return GetCellView(list, i); }});
        scroller->ReloadData();
        // JumpTo counts from 1, rows from 0: JumpTo 4 goes to row 3. With five rows a JumpTo of 9
        // is clamped to row 4, and an empty list gives 0 because the upper bound is kept from
        // falling to -1.
        const int jumpTo = _dict != nullptr ? _dict->JumpTo - 1 : 0;
        scroller->JumpToDataIndex(std::clamp(jumpTo, 0, std::max(0, GetNumberOfCells() - 1)), 0, 0, kJumpSeconds,
                                  ScrollList::Ease::OutSine);
    }
    listeners_.Add(QuistelGame::Interface().RegisterEvent<BackChapterPageEvent>(
        [this](const BackChapterPageEvent&) { Refresh(); }));
}

// The event handler captures `this`, so it has to be removed before the component is gone.
void LevelScrollerController::OnDestroy() { listeners_.UnRegisterAll(); }

void LevelScrollerController::Refresh() {
    // The active cells are cleared before the rows they were filled from are rebuilt.
    if (scroller != nullptr) scroller->ClearActive();
    LoadContent();
    if (scroller != nullptr) scroller->ReloadData(true);
}

void LevelScrollerController::OpenChat(const ChatExtendData& data) { ChatWindow::StartLevel(data); }

int LevelScrollerController::GetNumberOfCells() const { return static_cast<int>(_data.size()); }

float LevelScrollerController::GetCellSize(int) const { return cellSize; }

Node* LevelScrollerController::GetCellView(ScrollList& list, int dataIndex) {
    if (dataIndex < 0 || dataIndex >= GetNumberOfCells()) return nullptr;
    Node* view = list.GetCellView(cellViewPrefab, [this] {
        auto node = Template::Instantiate(cellViewPrefab);
        // With no template a bare node stands in; its cell finds no widgets and skips them, so the
        // list still gets a view.
        if (!node) node = Node::Create(cellViewPrefab);
        node->AddComponent<LevelCellView>();
        return node;
    });
    const auto& entry = _data[static_cast<std::size_t>(dataIndex)];
    // Named after its level number, so a play script can find the cell.
    if (entry.GroupConfig) view->SetName("Level" + std::to_string(entry.GroupConfig->Part));
    if (auto* cell = view->GetComponent<LevelCellView>()) {
        // Set on every request together with the data, so a view that served another row carries
        // nothing over.
        cell->OpenChat = [this](const ChatExtendData& data) { OpenChat(data); };
        cell->SetData(entry);
    }
    return view;
}

}  // namespace quistel
