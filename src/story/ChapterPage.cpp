/*
 * Builds the rows of a chapter list from the chapter table and feeds them to a scroll list through
 * three callbacks. The current tab decides which chapters SpawnLevel puts into _data, and the list
 * then asks for count, size and view by index into that vector. Switching tabs or receiving
 * BackChapterPageEvent goes through Refresh, which rebuilds the vector and reloads the list. A
 * press on a card comes back through the cell's delegate, and the page records the chapter and
 * fills the level window.
 */
#include "story/ChapterPage.h"

#include <string>

#include "config/LoadingChapterConf.h"
#include "core/QuistelGame.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/widgets/ScrollList.h"
#include "engine/widgets/Toggle.h"
#include "platform/Log.h"
#include "story/BackChapterPageEvent.h"
#include "story/ChapterPageCellView.h"
#include "story/ChapterPageItemMarking.h"
#include "story/IStoryModel.h"
#include "story/LevelScrollerController.h"
#include "story/LevelWindow.h"
#include "story/UpdateBookRedPointCommand.h"
#include "ui/WindowManager.h"

namespace quistel {

namespace {

// Null both when the path finds no node and when the node lacks the component, so callers need one
// check.
template <class T>
T* ComponentAt(Node& root, const char* path) {
    Node* node = root.Find(path);
    return node != nullptr ? node->GetComponent<T>() : nullptr;
}

// A copy of a cell template with its view component, or an empty node when the template is
// missing (the template code has said why), so the list still has a row to place.
template <class T>
std::shared_ptr<Node> MakeCell(const std::string& templateName) {
    auto node = Template::Instantiate(templateName);
    if (!node) node = Node::Create(templateName);
    node->AddComponent<T>();
    return node;
}

}  // namespace

void ChapterPage::Bind() {
    Node& root = GetNode();
    myScroller = ComponentAt<ScrollList>(root, "SafeArea/Scroller");
    normalToggle = ComponentAt<Toggle>(root, "SafeArea/Tabs/NormalToggle");
    specialToggle = ComponentAt<Toggle>(root, "SafeArea/Tabs/SpecialToggle");
    arrow1Image = root.Find("SafeArea/Tabs/NormalToggle/Arrow");
    arrow2Image = root.Find("SafeArea/Tabs/SpecialToggle/Arrow");
    _redPoint = root.Find("SafeArea/Tabs/SpecialToggle/RedPoint");
    // Both tabs share one handler, so one switch may call it twice, for the tab going off and the
    // tab coming on. ToggleEvent reads the resulting state and drops the repeat.
    for (Toggle* tab : {normalToggle, specialToggle})
        if (tab != nullptr) tab->onValueChanged.AddListener([this](bool on) { ToggleEvent(on); });
}

void ChapterPage::Start() {
    Bind();
    SpawnLevel();
    if (myScroller != nullptr) {
        myScroller->SetDataSource({[this] { return GetNumberOfCells(); },
                                   [this](int i) { return GetCellSize(i); },
                                   [this](ScrollList& list, int i) { return GetCellView(list, i); }});
        myScroller->ReloadData();
        myScroller->JumpToDataIndex(0);
    }
    // The handler captures this, so OnDestroy has to unregister it before the page goes away.
    listeners_.Add(QuistelGame::Interface().RegisterEvent<BackChapterPageEvent>(
        [this](const BackChapterPageEvent&) { Refresh(); }));
    if (_redPoint != nullptr) {
        auto* story = QuistelGame::Interface().GetModel<IStoryModel>();
        const auto* dots = story != nullptr ? story->GetOneRedListData(kSideStoryRedType) : nullptr;
        _redPoint->SetActive(dots != nullptr && !dots->empty());
    }
}

void ChapterPage::OnDestroy() { listeners_.UnRegisterAll(); }

// Keeps the table's order. The closing marker is added even when no chapter matches, so _data
// holds at least one entry afterwards.
void ChapterPage::SpawnLevel() {
    _data.clear();
    for (const auto& [row, chapter] : LoadingChapterConf::Instance().ChapterConfigDict) {
        if (!chapter || chapter->Plot_Fb != _toggleIndex || chapter->Id == kHiddenChapter) continue;
        _data.push_back({chapter, ChapterData::CellTypes::Normal});
    }
    _data.push_back({nullptr, ChapterData::CellTypes::None});
}

// The list is moved to the top and its active rows are cleared while _data still matches them;
// only then is the data replaced and loaded again.
void ChapterPage::Refresh() {
    if (myScroller == nullptr) {
        SpawnLevel();
        return;
    }
    myScroller->JumpToDataIndex(0);
    myScroller->ClearActive();
    SpawnLevel();
    myScroller->ReloadData();
}

void ChapterPage::ToggleEvent(bool) {
    // The tab the player picked is the one now on; with neither on there is no choice yet.
    const bool mainOn = normalToggle != nullptr && normalToggle->IsOn();
    const bool sideOn = specialToggle != nullptr && specialToggle->IsOn();
    if (!mainOn && !sideOn) return;
    const bool mainTab = mainOn;
    if (arrow1Image != nullptr) arrow1Image->SetActive(mainTab);
    if (arrow2Image != nullptr) arrow2Image->SetActive(!mainTab);
    const int tab = mainTab ? kMainTab : kSideTab;
    _toggleIndex = tab;
    // Moving from the main tab to the side tab compares 2 with a stored 1 and refreshes; a second
    // call for the same switch finds 2 and 2 and stops here.
    if (tab == _afterIndex) return;
    _afterIndex = tab;
    Refresh();
    if (tab == kSideTab) {
        QuistelGame::Interface().SendCommand(UpdateBookRedPointCommand(kSideStoryRedType));
        // Start sets this dot only once, so it has to be hidden here by hand.
        if (_redPoint != nullptr) _redPoint->SetActive(false);
    }
}

void ChapterPage::CellStartGameBtnClicked(const LevelList& list, const std::string& titleName,
                                          SingleChapterData* singleChapterData) {
    // The chapter number is taken from the first level's Belong, so a list without a usable first
    // entry cannot be opened.
    if (list.empty() || !list.front()) {
        Log::Get().error("章节\"{}\"没有关卡", titleName);
        return;
    }
    // Set before the window opens, so that code run by the opening already finds the chapter in
    // the model.
    if (auto* story = QuistelGame::Interface().GetModel<IStoryModel>()) story->SetChapterIndex(list.front()->Belong);
    WindowManager::Instance().OpenWindow(WindowType::LevelWindow);
    auto* window = WindowManager::Instance().GetWindow<LevelWindow>(WindowType::LevelWindow);
    if (LevelScrollerController* controller = window != nullptr ? window->Controller() : nullptr)
        controller->SetData(list, titleName, singleChapterData);
}

int ChapterPage::GetNumberOfCells() const { return static_cast<int>(_data.size()); }

float ChapterPage::GetCellSize(int) const { return kCellSize; }

Node* ChapterPage::GetCellView(ScrollList& scroller, int dataIndex) {
    if (dataIndex < 0 || dataIndex >= GetNumberOfCells()) return nullptr;
    const ChapterData& entry = _data[static_cast<std::size_t>(dataIndex)];
    // The marker has to be handled first: its ChapterConfig is null, and the card code below
    // dereferences it.
    if (entry.CellType == ChapterData::CellTypes::None) {
        Node* view = scroller.GetCellView(cellPrefab2, [this] { return MakeCell<ChapterPageItemMarking>(cellPrefab2); });
        if (auto* marker = view->GetComponent<ChapterPageItemMarking>()) marker->SetData(nullptr, {});
        return view;
    }
    Node* view = scroller.GetCellView(cellPrefab, [this] { return MakeCell<ChapterPageCellView>(cellPrefab); });
    // Named after its chapter, so a play script can find the card.
    view->SetName("Chapter" + std::to_string(entry.ChapterConfig->Id));
    if (auto* card = view->GetComponent<ChapterPageCellView>()) {
        // Name, delegate and data are set on each request rather than in the factory, so a view
        // that served another chapter before is brought up to date.
        card->CellStartGameBtnClickedDelegate = [this](const LevelList& list, const std::string& titleName,
                                                      SingleChapterData* record) {
            CellStartGameBtnClicked(list, titleName, record);
        };
        // A chapter without levels in the table gets an empty list, which CellStartGameBtnClicked
        // later refuses with a log entry.
        const auto* levels = LoadingChapterConf::Instance().GroupConfigDictById.find(entry.ChapterConfig->Id);
        card->SetData(entry.ChapterConfig, levels != nullptr ? *levels : LevelList{});
    }
    return view;
}

}  // namespace quistel
