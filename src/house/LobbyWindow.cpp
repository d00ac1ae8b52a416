/*
 * Runs the flat's main screen: player figures, job pictures, red dots, the furniture strip and the
 * buttons that open other windows. RegisterUIEvent caches the widgets and wires buttons and list;
 * OnEnable then fills the screen from the systems, and the listeners from OnAddListener pass later
 * changes to the same handlers. The cached widget pointers may be null, so handlers test them
 * before use. slots_ fixes the strip's order and is shared by the list's data source and the
 * search for the first offer.
 */
#include "house/LobbyWindow.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "config/LoadingGameConf.h"
#include "core/CurrencyCollectEvent.h"
#include "core/FormatUtils.h"
#include "core/IPlayerBaseModel.h"
#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/SomeExFun.h"
#include "engine/Template.h"
#include "engine/TweenManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/ScrollList.h"
#include "house/IBagSystem.h"
#include "house/INormalFurnitureModel.h"
#include "house/INpcModel.h"
#include "house/ISpecialFurnitureModel.h"
#include "house/NormalFurnitureCell.h"
#include "house/NormalFurnitureUnlockPass.h"
#include "platform/Log.h"
#include "progress/StaminaGate.h"
#include "progress/StrengthGOSc.h"
#include "progress/StrengthUISc.h"
#include "progress/TheGameUtils.h"
#include "story/ChooseLvlBtnSc.h"
#include "story/IStoryModel.h"
#include "story/QuickGameCommand.h"
#include "story/UpdateBookRedPointEvent.h"
#include "ui/CommonUI.h"
#include "ui/UIRoot.h"
#include "ui/WindowFactory.h"
#include "ui/WindowManager.h"
#include "work/IWorkModel.h"
#include "work/JobLobbyBtnSc.h"
#include "work/UpdateProfessionPhotoEvent.h"

namespace quistel {

namespace {

// These three select a red list in the story model; HandleBookRedStatus matches each to one button
// of the book.
constexpr int kCharacterPieces = 1;
constexpr int kSpecialPieces = 2;
constexpr int kDecorations = 3;
constexpr int kDebugGold = 50000;
constexpr int kDebugExp = 12;
constexpr int kDebugStamina = 10;

// Returns null when the node is absent, so one missing widget costs its own display and not the
// whole window.
template <class T>
T* ComponentAt(Node& root, const char* path) {
    Node* node = root.Find(path);
    if (node == nullptr) {
        Log::Get().error("大厅界面缺少节点 {}", path);
        return nullptr;
    }
    return node->GetComponent<T>();
}

Node* NodeAt(Node& root, const char* path) {
    Node* node = root.Find(path);
    if (node == nullptr) Log::Get().error("大厅界面缺少节点 {}", path);
    return node;
}

void SetText(Label* label, const std::string& text) {
    if (label != nullptr) label->SetText(text);
}

void SetShown(Node* node, bool shown) {
    if (node != nullptr) node->SetActive(shown);
}

// Without a bag system the count is 0, so a requirement of one piece or more is not met.
int BagCount(const IBagSystem* bag, int item) { return bag != nullptr ? bag->GetGoodsCount(item) : 0; }

bool Listed(const std::vector<int>& list, int item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Whether a character the player could unlock now got pieces named in the list.
bool CharacterReady(const std::vector<int>& list, const IBagSystem* bag, const INpcModel* npcs) {
    // Both conditions must hold for the same character: its piece is named in the red list and the
    // bag holds enough. With 30 pieces required, 29 in the bag leave the dot off and 30 light it.
    // The first match ends the search.
    for (const auto& [row, npc] : LoadingGameConf::Instance().GetNpcConfigDict()) {
        if (!npc || !Listed(list, npc->CallreqItem)) continue;
        // A character already unlocked has nothing left to unlock.
        if (npcs != nullptr && npcs->GetNpcStatus(npc->Id) == 1) continue;
        if (BagCount(bag, npc->CallreqItem) >= npc->CallreqItemCount) return true;
    }
    return false;
}

bool SpecialPieceReady(const std::vector<int>& list, const IBagSystem* bag, ISpecialFurnitureModel* pieces) {
    if (pieces == nullptr) return false;
    const auto& records = LoadingGameConf::Instance().SpecialSuiteDictById;
    for (const auto& [name, piece] : pieces->SpecialFurnitureDict()) {
        // A nonzero UnClock drops the piece from the search, so pieces in the bag for it cannot
        // light the dot.
        if (piece.UnClock != 0) continue;
        const auto* record = records.find(piece.Id);
        if (record == nullptr || !*record || !Listed(list, (*record)->CallreqItem)) continue;
        if (BagCount(bag, (*record)->CallreqItem) >= (*record)->CallreqItemCount) return true;
    }
    return false;
}

}  // namespace

// Both ends of a range belong to it: level 19 is still 单身公寓 and level 20 is already 精致公寓. A level
// outside 1 to 50 gives back the name passed in, so the label keeps what it shows.
std::string LobbyWindow::FlatName(int level, const std::string& current) {
    if (level >= 1 && level <= 9) return "隔断房";
    if (level >= 10 && level <= 19) return "单身公寓";
    if (level >= 20 && level <= 29) return "精致公寓";
    if (level >= 30 && level <= 39) return "豪华公寓";
    if (level >= 40 && level <= 50) return "海景别墅";
    return current;
}

// Picks the number that ends the title picture's name. A job not in the table gets 1, the same
// picture as 自由职业.
int LobbyWindow::TitleNumber(const std::string& jobDesc) {
    static const std::map<std::string, int> numbers = {
        {"自由职业", 1}, {"街头艺人", 2}, {"街头跑腿", 3}, {"酒吧驻场", 4},  {"工厂工人", 5},  {"直播艺人", 6},
        {"职场文员", 7}, {"IT精英", 8},   {"霸道总裁", 9}, {"当红巨星", 10}, {"网络红人", 11},
    };
    auto it = numbers.find(jobDesc);
    return it != numbers.end() ? it->second : 1;
}

// Share of the level's experience, held between 0 and 1 and rounded to whole hundredths so bar and
// percent text agree: 37 of 120 is 0.308, which becomes 0.31 and shows as 31%. A need of 0 or less
// counts as full, which also avoids the division by zero.
float LobbyWindow::ExpRatio(int exp, int need) {
    if (need <= 0) return 1;
    const double ratio = std::clamp(static_cast<double>(exp) / need, 0.0, 1.0);
    return static_cast<float>(std::round(ratio * 100) / 100);
}

// Normalized scroll position that brings a slot into view. The values are fixed per name and not
// computed from the list, so they have to be adjusted when the strip's slots or order change. An
// unlisted name gives -1, which ToNewUnlockNormalFurniture takes as "do not scroll".
float LobbyWindow::StripPosition(const std::string& slot) {
    static const std::map<std::string, float> positions = {
        {"Fan", 0.12f}, {"Chest", 0.27f}, {"Bed", 0.42f}, {"Tv", 0.56f}, {"Shoebox", 0.71f}, {"DiningTables", 0.86f},
        {"Washer", 1.0f},
    };
    auto it = positions.find(slot);
    return it != positions.end() ? it->second : -1;
}

// Looks the current job id up in the job table by scanning for a row with that id and a nonempty
// description. A missing work model or no such row falls back to kDefaultJob, so the picture and
// title lookups get a job name either way.
std::string LobbyWindow::CurrentJobDesc() {
    auto* work = QuistelGame::Interface().GetModel<IWorkModel>();
    if (work != nullptr) {
        const int jobId = work->NowWorkID().Value();
        for (const auto& [row, job] : LoadingGameConf::Instance().GetJobConfigDict())
            if (job && job->Job_ID == jobId && !job->Job_Desc.empty()) return job->Job_Desc;
    }
    return kDefaultJob;
}

void LobbyWindow::Register() {
    WindowFactory::Register(WindowType::LobbyWindow, [] { return std::make_shared<LobbyWindow>(); });
}

// Paths are relative to the window's root and must match the template's node names exactly; a
// renamed node is logged and its widget stays null.
void LobbyWindow::FindWidgets(Node& root) {
    goldText = ComponentAt<Label>(root, "SafeArea/Top/Gold/GoldText");
    iqText = ComponentAt<Label>(root, "SafeArea/Top/IQ/IQText");
    eqText = ComponentAt<Label>(root, "SafeArea/Top/EQ/EQText");
    levelBar = ComponentAt<Image>(root, "SafeArea/Top/SceneLevel/Progress");
    levelPercent = ComponentAt<Label>(root, "SafeArea/Top/SceneLevel/Progress/ProgressText");
    levelText = ComponentAt<Label>(root, "SafeArea/Top/SceneLevel/Progress/SceneLvText");
    flatName = ComponentAt<Label>(root, "SafeArea/Top/Gold/Text");
    titleImage = ComponentAt<Image>(root, "SafeArea/Top/Icon/ProfessionImage/Image");
    titleText = ComponentAt<Label>(root, "SafeArea/Top/Icon/ProfessionImage/Text");
    headImage = ComponentAt<Image>(root, "SafeArea/Top/Icon/Mask/ic");
    jobImage = ComponentAt<Image>(root, "Bottom/RightBox/QuickGameBtn/Profession");
    npcRedPoint = NodeAt(root, "SafeArea/Book/NpcBtn/RedPoint");
    specialRedPoint = NodeAt(root, "SafeArea/Book/SpecialFurnitureBtn/RedPoint");
    smallRedPoint = NodeAt(root, "SafeArea/Book/SmallFurnitureBtn/RedPoint");
    book = NodeAt(root, "SafeArea/Book");
    hangBtn = NodeAt(root, "SafeArea/HangBtn");
    top = NodeAt(root, "SafeArea/Top");
    bottom = NodeAt(root, "Bottom");
    furnitureList = ComponentAt<ScrollList>(root, "Bottom/NormalFurniture/Viewport");
    // The resting places are taken here, before any slide has moved the bars; SlideIn needs them
    // as its end points.
    if (top != nullptr) topHome_ = top->position;
    if (bottom != nullptr) bottomHome_ = bottom->position;
}

// Adds the action to every button of that name in buttonList. A name no button carries binds
// nothing, which lets the tools below be wired on screens that lack them.
void LobbyWindow::BindButton(const std::string& name, std::function<void()> action) {
    for (Button* button : buttonList)
        if (button->GetNode().Name() == name) button->AddListener(action);
}

// Checks the factory before asking the manager, so a button whose window type is not registered
// logs a warning and leaves the lobby as it is.
void LobbyWindow::OpenIfMade(WindowType type) {
    if (!WindowFactory::Has(type)) {
        Log::Get().warn("{} 还没有做好，暂时打不开", WindowTypeName(type));
        return;
    }
    WindowManager::Instance().OpenWindow(type);
}

void LobbyWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    Node* root = GetRoot();
    if (root == nullptr) return;
    FindWidgets(*root);

    BindButton("NpcBtn", [] { OpenIfMade(WindowType::NpcCollectionWindow); });
    BindButton("SpecialFurnitureBtn", [] { OpenIfMade(WindowType::SpecialFurnitureCollectionWindow); });
    BindButton("SmallFurnitureBtn", [] { OpenIfMade(WindowType::SmallFurnitureCollectionWindow); });
    BindButton("ChooseLevelBtn", [] { OpenIfMade(WindowType::ChapterWindow); });
    BindButton("SettingBtn", [] { OpenIfMade(WindowType::SettingWindow); });
    BindButton("HangBtn", [] { OpenIfMade(WindowType::HangWindow); });
    for (const char* job : {"JobLobbyBtn", "JobWindowBtn"})
        BindButton(job, [] {
            Log::Get().info("打开工作界面");
            OpenIfMade(WindowType::JobWindow);
        });
    BindButton("QuickGameBtn", [this] { GetContainer().SendCommand(QuickGameCommand{}); });
    BindButton("AddStrength", [] { StaminaGate::OfferVideo(); });
    // Tools for trying the game out; no shipped screen holds them.
    BindButton("DebugAddGoldBtn", [this] {
        CollectCoins();
        if (auto* player = GetContainer().GetSystem<IPlayerBaseSystem>()) player->AddMoney(kDebugGold, false);
    });
    // Experience is given only if the player's level has a row in the experience table; at a level
    // without one the button does nothing.
    BindButton("DebugAddExpBtn", [this] {
        auto* player = GetContainer().GetSystem<IPlayerBaseSystem>();
        if (player == nullptr) return;
        const auto* row = LoadingGameConf::Instance().GetSceneExpDict().find(player->GetLevel());
        if (row != nullptr && *row) player->AddExperience(kDebugExp);
    });
    BindButton("DebugCutStren", [] { StrengthGOSc::Instance().changeStrenNum(kDebugStamina); });

    // The component checks here and below keep a node that already carries its script from getting
    // a second one, for instance when this method runs again.
    if (Node* chapters = root->Find("Bottom/RightBox/ChooseLevelBtn"))
        if (chapters->GetComponent<ChooseLvlBtnSc>() == nullptr) chapters->AddComponent<ChooseLvlBtnSc>();
    if (Node* strength = root->Find("SafeArea/Top/Strength"))
        if (strength->GetComponent<StrengthUISc>() == nullptr) strength->AddComponent<StrengthUISc>();
    if (Node* job = root->Find("SafeArea/JobWindowBtn"))
        if (job->GetComponent<JobLobbyBtnSc>() == nullptr) job->AddComponent<JobLobbyBtnSc>();

    if (furnitureList != nullptr) {
        // The lambdas read slots_ whenever the list asks, so after a change to slots_ a ReloadData
        // is enough and the source need not be set again.
        furnitureList->SetDataSource({
            [this] { return static_cast<int>(slots_.size()); },
            [](int) { return kCellWidth; },
            [this](ScrollList& list, int index) { return FurnitureCellView(list, index); },
        });
    }

    // The coins fly whenever gold comes with its effect, for as long as this window exists.
    coinListener_.UnRegisterAll();
    coinListener_.Add(GetContainer().RegisterEvent<CurrencyCollectEvent>([this](const CurrencyCollectEvent&) {
        CollectCoins();
    }));
}

Node* LobbyWindow::FurnitureCellView(ScrollList& list, int index) {
    const std::string& slot = slots_.at(static_cast<std::size_t>(index));
    // Each slot keeps a view of its own, so a cell is bound once and follows its slot's events.
    Node* view = list.GetCellView(slot, [] {
        if (auto made = Template::Instantiate(kCellTemplate)) return made;
        return Engine::MakeScreenNode(kCellTemplate);
    });
    view->SetName(slot);
    // ResetData runs only when the cell component is first added; a view returned again for the
    // same slot is left bound as it was.
    if (view->GetComponent<NormalFurnitureCell>() == nullptr) view->AddComponent<NormalFurnitureCell>()->ResetData(slot);
    return view;
}

// Takes the slot names in dictionary order, and a name's index in slots_ is its index in the list.
// Without a furniture model the strip is reloaded empty rather than left with old cells.
void LobbyWindow::ShowFurnitureStrip() {
    slots_.clear();
    if (auto* furniture = GetContainer().GetModel<INormalFurnitureModel>())
        for (const auto& [name, slot] : furniture->NormalFurnitureDict()) slots_.push_back(name);
    if (furnitureList != nullptr) furnitureList->ReloadData();
}

// Scrolls to the first slot in strip order whose Status is 1. With slots A, B, C at 2, 1, 1 it
// jumps to index 1; with no such slot the strip stays where it is.
void LobbyWindow::ShowFirstOffer() {
    auto* furniture = GetContainer().GetModel<INormalFurnitureModel>();
    if (furnitureList == nullptr || furniture == nullptr) return;
    const auto& dict = furniture->NormalFurnitureDict();
    const auto onSale = std::find_if(slots_.begin(), slots_.end(), [&dict](const std::string& name) {
        const auto* slot = dict.find(name);
        return slot != nullptr && slot->Status == 1;
    });
    // Its cell's end at the viewport's end: a slot in view at the start leaves the strip there.
    if (onSale != slots_.end())
        furnitureList->JumpToDataIndex(static_cast<int>(onSale - slots_.begin()), 1, 1);
}

// The order matters: ShowFurnitureStrip fills slots_, ShowLevel runs the unlock pass that can open
// slots, and ShowFirstOffer then searches slots_ for one on sale. Searching before the pass would
// miss a slot opened by it.
void LobbyWindow::OnEnable() {
    BaseWindow::OnEnable();
    auto* player = GetContainer().GetSystem<IPlayerBaseSystem>();
    if (player == nullptr) return;
    SetText(goldText, player->GetFormatMoney());
    SetText(iqText, std::to_string(player->GetIq()));
    SetText(eqText, std::to_string(player->GetEq()));
    SetText(levelText, fmt::format("Lv{}", player->GetLevel()));
    ShowFurnitureStrip();
    // Opening is no level change: the slots the unlock pass opens now are not scrolled to.
    ShowLevel(player->GetLevel(), false);
    ShowFirstOffer();
    HandleUpdateExp(player->GetExperience());
    // Null means no red event is to be removed; the dots are just worked out anew.
    HandleBookRedStatus(nullptr);
    HandleUpdateProfessionIcon();
}

// Subscribes through two channels that are released differently: model values and container events
// go into listeners_, while the EventManager handlers are kept as members so that LeaveBus can
// pass the same ones to RemoveListener.
void LobbyWindow::OnAddListener() {
    BaseWindow::OnAddListener();
    auto& game = GetContainer();
    if (auto* player = game.GetModel<IPlayerBaseModel>()) {
        listeners_.Add(player->Experience().Register([this](const int& v) { HandleUpdateExp(v); }));
        listeners_.Add(player->Level().Register([this](const int& v) { HandleUpdateLevel(v); }));
        listeners_.Add(player->Money().Register([this](const int& v) { HandleUpdateGold(v); }));
        listeners_.Add(player->Iq().Register([this](const int& v) { HandleUpdateIq(v); }));
        listeners_.Add(player->Eq().Register([this](const int& v) { HandleUpdateEq(v); }));
    }
    listeners_.Add(game.RegisterEvent<UpdateBookRedPointEvent>(
        [this](const UpdateBookRedPointEvent& e) { HandleBookRedStatus(&e); }));
    listeners_.Add(game.RegisterEvent<UpdateProfessionPhotoEvent>(
        [this](const UpdateProfessionPhotoEvent&) { HandleUpdateProfessionIcon(); }));
    // This event is a question: the answer, the book's node, is written into the sender's own
    // message under kBookKey. Without a book the message stays untouched.
    onBookTrans_ = [this](const EventMsgPtr& msg) {
        if (msg != nullptr && book != nullptr) msg->SetData(kBookKey, book);
    };
    onFullScrClose_ = [this](const EventMsgPtr&) { onFullScrClose(); };
    EventManager::AddListener(Constant::EventName::GetBookTrans, onBookTrans_);
    EventManager::AddListener(Constant::EventName::OnFullScrUIClose, onFullScrClose_);
}

void LobbyWindow::OnRemoveListener() {
    listeners_.UnRegisterAll();
    LeaveBus();
    BaseWindow::OnRemoveListener();
}

// The bus handlers capture this, so they must be gone before the object is, even if
// OnRemoveListener did not run.
LobbyWindow::~LobbyWindow() { LeaveBus(); }

// Emptying both members after removal makes a second call harmless, as happens when the destructor
// follows OnRemoveListener.
void LobbyWindow::LeaveBus() {
    if (onBookTrans_) EventManager::RemoveListener(Constant::EventName::GetBookTrans, onBookTrans_);
    if (onFullScrClose_) EventManager::RemoveListener(Constant::EventName::OnFullScrUIClose, onFullScrClose_);
    onBookTrans_ = {};
    onFullScrClose_ = {};
}

// A real level change scrolls to newly opened slots, unlike the refresh in OnEnable.
void LobbyWindow::HandleUpdateLevel(int level) { ShowLevel(level, true); }

void LobbyWindow::ShowLevel(int level, bool scrollToUnlocked) {
    // Left empty when no scrolling is wanted; the unlock pass receives it either way.
    std::function<void(const std::string&)> scrollTo;
    if (scrollToUnlocked) scrollTo = [this](const std::string& slot) { ToNewUnlockNormalFurniture(slot); };
    RunNormalFurnitureUnlockPass(level, scrollTo);
    SetText(levelText, fmt::format("Lv{}", level));
    const int opensAt = TheGameUtils::Fast_Offline_Open_Level;
    // Below the opening level the button is hidden. At or above it, the button is shown only while
    // preLvlNum is still below that level; storing the new level then makes later level-ups skip
    // the show.
    if (level < opensAt) {
        SomeExFun::MyHide(hangBtn);
    } else if (preLvlNum < opensAt) {
        SomeExFun::MyShow(hangBtn);
        preLvlNum = level;
    }
    if (flatName != nullptr) flatName->SetText(FlatName(level, flatName->Text()));
    // The experience left over from a level-up is measured against the new level's need.
    if (auto* player = GetContainer().GetSystem<IPlayerBaseSystem>()) HandleUpdateExp(player->GetExperience());
}

// Needs the experience row of the player's current level; without one, bar and percent keep their
// last values. The text takes the new percent at once while the bar glides to it.
void LobbyWindow::HandleUpdateExp(int exp) {
    auto* player = GetContainer().GetSystem<IPlayerBaseSystem>();
    if (player == nullptr) return;
    const auto* row = LoadingGameConf::Instance().GetSceneExpDict().find(player->GetLevel());
    if (row == nullptr || !*row) return;
    const float ratio = ExpRatio(exp, (*row)->Exp);
    if (levelBar != nullptr) {
        auto& tweens = Engine::Get().Service<TweenManager>();
        Node& bar = levelBar->GetNode();
        // An earlier glide has to stop first, or two tweens would write fillAmount at the same
        // time. It is found by its owner node, which is why &bar is passed to the new tween below.
        // That tween starts from the fill reached so far, so the bar does not jump.
        tweens.KillOf(bar);
        Image* image = levelBar;
        tweens.Value(image->fillAmount, ratio, kExpBarSeconds, [image](float v) { image->fillAmount = v; }, &bar);
    }
    // Rounding instead of truncating keeps a small float error from showing one percent too few.
    SetText(levelPercent, fmt::format("{}%", std::lround(ratio * 100)));
}

void LobbyWindow::HandleUpdateGold(int value) {
    if (goldText == nullptr) return;
    goldText->SetText(FormatUtils::FormatMoney(value));
    Node& text = goldText->GetNode();
    auto& tweens = Engine::Get().Service<TweenManager>();
    // The two steps run one after the other: the label scales to kGoldPulseScale, then back to 1,
    // its normal size.
    tweens.Sequence(&text)
        .Append(tweens.Scale(text, kGoldPulseScale, kGoldPulseSeconds))
        .Append(tweens.Scale(text, 1.0f, kGoldPulseSeconds));
}

void LobbyWindow::HandleUpdateIq(int value) { SetText(iqText, std::to_string(value)); }

void LobbyWindow::HandleUpdateEq(int value) { SetText(eqText, std::to_string(value)); }

// Works out the three book dots from the story's red lists. The first two also need a piece that
// can be unlocked now, while for decorations a nonempty list is enough. Without a story model the
// dots are left as they are.
void LobbyWindow::HandleBookRedStatus(const UpdateBookRedPointEvent* msg) {
    auto& game = GetContainer();
    auto* story = game.GetModel<IStoryModel>();
    if (story == nullptr) return;
    // Removal comes before the lists are read, so the dots already reflect it. A Value of 0
    // removes nothing and only refreshes.
    if (msg != nullptr && msg->Value != 0) story->RemoveRedEvent(msg->Value);
    // All three go dark first because the checks below only ever switch a dot on; one whose reason
    // has passed would otherwise stay lit.
    SetShown(npcRedPoint, false);
    SetShown(specialRedPoint, false);
    SetShown(smallRedPoint, false);
    const auto* bag = game.GetSystem<IBagSystem>();
    if (const auto* list = story->GetOneRedListData(kCharacterPieces))
        if (CharacterReady(*list, bag, game.GetModel<INpcModel>())) SetShown(npcRedPoint, true);
    if (const auto* list = story->GetOneRedListData(kSpecialPieces))
        if (SpecialPieceReady(*list, bag, game.GetModel<ISpecialFurnitureModel>())) SetShown(specialRedPoint, true);
    if (const auto* list = story->GetOneRedListData(kDecorations))
        if (!list->empty()) SetShown(smallRedPoint, true);
}

// Draws the job in four places from one description, which doubles as the picture name in two of
// the folders. The title picture is numbered instead: 工厂工人 gives home_chenghao5.
void LobbyWindow::HandleUpdateProfessionIcon() {
    const std::string job = CurrentJobDesc();
    Log::Get().info("当前职业 {}", job);
    if (jobImage != nullptr) jobImage->SetPicture("LobbyProfessionsIcon", job);
    if (headImage != nullptr) headImage->SetPicture("ChatToSelfIcon", job);
    if (titleImage != nullptr) titleImage->SetPicture("home", fmt::format("home_chenghao{}", TitleNumber(job)));
    SetText(titleText, job);
}

// Passed to the unlock pass by ShowLevel as its scroll callback. An unknown slot or a missing list
// leaves the strip alone.
void LobbyWindow::ToNewUnlockNormalFurniture(const std::string& name) {
    const float position = StripPosition(name);
    if (position < 0 || furnitureList == nullptr) return;
    furnitureList->SetNormalizedPosition(position);
}

// Puts the bar at an offset from its resting place and moves it back. Home is passed in rather
// than read from the bar, since a bar caught halfway through an earlier slide would otherwise
// settle in the wrong place.
void LobbyWindow::SlideIn(Node& bar, Vec2 home, float from) {
    auto& tweens = Engine::Get().Service<TweenManager>();
    tweens.KillOf(bar);
    bar.position = {home.x, home.y + from};
    tweens.MoveY(bar, home.y, ANI_TIME);
}

void LobbyWindow::onFullScrClose() {
    Node* root = GetRoot();
    if (root == nullptr || !IsVisible()) return;
    // The window that closed has already left the layer: the bars come back only when the
    // lobby is the one window left open.
    int open = 0;
    // Destroyed and inactive children do not count. The lobby counts itself, so 1 means it is
    // alone, while one more open window makes 2 and the bars stay still.
    for (Node* window : UIRoot::GetWorkStation().Children())
        if (!window->IsDestroyed() && window->ActiveSelf()) ++open;
    if (open != 1 || root->Parent() != &UIRoot::GetWorkStation()) return;
    // The offsets have opposite signs, so the two bars come in from opposite sides.
    if (top != nullptr) SlideIn(*top, topHome_, ANI_DIS);
    if (bottom != nullptr) SlideIn(*bottom, bottomHome_, -ANI_DIS);
}

// Plays the flying coins towards the gold label and changes no amount. The visibility check is
// needed because the coin event can also arrive while the lobby is hidden: its listener outlasts
// OnRemoveListener.
void LobbyWindow::CollectCoins() {
    Node* root = GetRoot();
    if (root == nullptr || !IsVisible() || goldText == nullptr) return;
    CommonUI::Instance().CurrencyCollect(*root, goldText->GetNode(), kCoinCount, kCoinFlySeconds);
}

}  // namespace quistel
