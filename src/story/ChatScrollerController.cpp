/*
 * Keeps the chat's rows in _data and answers the list's questions about their count, heights and
 * views. A row's height is known only after a cell view has laid it out, so Start and AddNewRow
 * measure before they have the list reload or append. The two may come in either order; whichever
 * is first attaches the data source. CleanAll empties the rows but keeps the attachment and the
 * measured width.
 */
#include "story/ChatScrollerController.h"

#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/widgets/LayoutRebuilder.h"
#include "engine/widgets/ScrollList.h"
#include "platform/Log.h"
#include "story/ChatCellNew.h"

namespace quistel {

ChatScrollerController::ChatScrollerController(ScrollList* list) : scroller(list) {}

// When no list is found attached_ stays false, so a later call tries again.
void ChatScrollerController::Attach() {
    if (attached_) return;
    if (scroller == nullptr) scroller = GetNode().GetComponent<ScrollList>();
    if (scroller == nullptr) {
        Log::Get().error("聊天列表{}没有滚动列表", GetNode().Path());
        return;
    }
    attached_ = true;
    scroller->SetDataSource(ScrollList::DataSource{
        [this] { return GetNumberOfCells(); },
        [this](int dataIndex) { return GetCellViewSize(dataIndex); },
        [this](ScrollList& list, int dataIndex) { return GetCellView(list, dataIndex); },
    });
}

void ChatScrollerController::Start() {
    LayoutRebuilder::ForceRebuild(GetNode());
    // Read before Attach, which sets attached_ and would make a first start look like a repeated
    // one.
    const bool first = !attached_;
    Attach();
    if (scroller == nullptr) return;
    // Rows added before the list was first shown stay; a fresh list starts empty.
    if (first) _data.clear();
    MeasureAllAtNewWidth();
    scroller->ReloadData();
    if (!_data.empty()) scroller->JumpToDataIndex(GetNumberOfCells() - 1, 1, 1);
}

int ChatScrollerController::GetNumberOfCells() const {
    return static_cast<int>(_data.size());
}

float ChatScrollerController::GetCellViewSize(int dataIndex) const {
    if (dataIndex < 0 || dataIndex >= GetNumberOfCells()) return 0;
    return _data[static_cast<std::size_t>(dataIndex)].CellSize;
}

Node* ChatScrollerController::GetCellView(ScrollList& list, int dataIndex) {
    if (dataIndex < 0 || dataIndex >= GetNumberOfCells()) return nullptr;
    ChatCellData& row = _data[static_cast<std::size_t>(dataIndex)];
    std::string identifier = ChatCellNew::kOtherIdentifier;
    const std::string* prefabName = &otherChatCellViewPrefab;
    if (row.CellType == ChatCellData::CellTypes::MyText) {
        identifier = ChatCellNew::kMyIdentifier;
        prefabName = &myChatCellViewPrefab;
    } else if (row.CellType == ChatCellData::CellTypes::Narration) {
        identifier = ChatCellNew::kNarrationIdentifier;
        prefabName = &narrationChatCellViewPrefab;
    }
    const std::string& prefab = *prefabName;
    Node* view = list.GetCellView(identifier, [&prefab, &identifier] {
        auto made = Template::Instantiate(prefab);
        // When Instantiate gives nothing, a bare node stands in, and the check below adds the cell
        // component it lacks.
        if (!made) made = Node::Create(prefab);
        if (made->GetComponent<ChatCellNew>() == nullptr)
            made->AddComponent<ChatCellNew>(identifier);
        return made;
    });
    if (view == nullptr) return nullptr;
    if (auto* cell = view->GetComponent<ChatCellNew>()) cell->SetData(row, _calculateLayout);
    return view;
}

void ChatScrollerController::Measure(int dataIndex) {
    // GetCellView hands this flag to the cell's SetData, so it is raised for this one call and
    // dropped again before the list asks for views to show.
    _calculateLayout = true;
    Node* view = GetCellView(*scroller, dataIndex);
    _calculateLayout = false;
    scroller->ReturnCellView(view);
}

bool ChatScrollerController::MeasureAllAtNewWidth() {
    const float width = scroller->GetNode().RectSize().x;
    // measuredWidth_ starts at -1, which no real width equals, so the first call measures whatever
    // rows there are.
    if (width == measuredWidth_) return false;
    measuredWidth_ = width;
    for (int i = 0; i < GetNumberOfCells(); ++i) Measure(i);
    return true;
}

void ChatScrollerController::AddNewRow(ChatCellData data) {
    Attach();
    _data.push_back(std::move(data));
    if (scroller == nullptr) return;
    // The new row is already in _data, so a full pass measures it as well; only the other branch
    // needs the single Measure.
    if (MeasureAllAtNewWidth()) {
        scroller->ReloadData();
    } else {
        Measure(GetNumberOfCells() - 1);
        scroller->AppendCells();
    }
    scroller->JumpToDataIndex(GetNumberOfCells() - 1, 1, 1);
}

void ChatScrollerController::CleanAll() {
    if (scroller != nullptr) scroller->ClearActive();
    _data.clear();
    if (scroller != nullptr && attached_) scroller->ReloadData();
}

}  // namespace quistel
