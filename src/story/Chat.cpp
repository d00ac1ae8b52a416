/*
 * Plays one story level as a timed chat. SetData or NewSetData takes the level, Exec resets the
 * play and may show the chapter card, and OpenLevel starts the routine, in which Taking adds the
 * line at _chatIndex, moves the index on and schedules itself again. A choice pauses this until
 * ChooseOption picks a branch; an end line leads through GameOver to ShowResult. The pending step
 * is kept in routine_, and state_ decides which taps count. The result window comes back through
 * NextEvent, AgainEvent or SkipEvent, which start another play.
 */
#include "story/Chat.h"

#include <fmt/format.h>

#include <algorithm>

#include "config/LoadingChapterConf.h"
#include "config/NarrationText.h"
#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/TweenManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/LayoutRebuilder.h"
#include "engine/widgets/ScrollList.h"
#include "platform/Analytics.h"
#include "platform/Log.h"
#include "progress/AllSgltSc.h"
#include "progress/StaminaGate.h"
#include "progress/StrengthGOSc.h"
#include "story/ChapterTitleCard.h"
#include "story/ChatListTap.h"
#include "story/ChatScrollerController.h"
#include "story/ChatStep.h"
#include "story/EQIQWindow.h"
#include "story/FailWindow.h"
#include "story/IGuideHooks.h"
#include "story/IStoryModel.h"
#include "story/PassWindow.h"
#include "story/SetFlowerCommand.h"
#include "story/StartCrossBand.h"
#include "ui/UIRoot.h"
#include "ui/WindowManager.h"
#include "work/IWorkModel.h"
#include "work/JobSgltSc.h"

namespace quistel {

namespace {

constexpr const char* kHeadIconGroup = "headicon";
constexpr const char* kBgGroup = "bg";
constexpr int kOptionCount = 2;

const TableDict<StoryConfig>& Lines() {
    return LoadingChapterConf::Instance().StoryConfigDictById;
}

// Null when the table has no such line, so callers check before reading it.
const StoryConfig* LineAt(int id) {
    return ChatStep::At(Lines(), id).line;
}

// Chapter 3, part 2 gives "3-2", in the log and in the analytics event alike.
std::string LevelValue(int belong, int part) {
    return std::to_string(belong) + "-" + std::to_string(part);
}

// The picture of the player's side: named by the current job's description.
std::string PlayerIcon() {
    auto* work = QuistelGame::Interface().GetModel<IWorkModel>();
    if (work == nullptr) return {};
    const JobConfigSon* job = JobSgltSc::Instance().FindJob(work->NowWorkID().Value());
    return job != nullptr ? job->Job_Desc : std::string();
}

template <class T>
T* ComponentAt(Node& root, const char* path) {
    Node* node = root.Find(path);
    return node != nullptr ? node->GetComponent<T>() : nullptr;
}

// Reuses a component the screen already has, so that binding does not stack a second one on the
// node.
template <class T>
T* EnsureComponent(Node* node) {
    if (node == nullptr) return nullptr;
    if (auto* existing = node->GetComponent<T>()) return existing;
    return node->AddComponent<T>();
}

// Runs a callback on the chat later, unless the chat has gone by then.
template <class F>
auto WhileAlive(Node& node, F call) {
    // Holds the node weakly and looks the chat up again at call time, so a stored callback neither
    // keeps the screen alive nor uses a stale pointer. IsDestroyed is asked as well, because
    // another owner may still hold a node that has been destroyed.
    return [weak = std::weak_ptr<Node>(node.SharedFromThis()),
            call = std::move(call)](auto&&... args) {
        auto alive = weak.lock();
        if (!alive || alive->IsDestroyed()) return;
        if (auto* chat = alive->GetComponent<Chat>())
            call(*chat, std::forward<decltype(args)>(args)...);
    };
}

}  // namespace

GameContainer& Chat::GetContainer() const {
    return QuistelGame::Interface();
}

// Start, Exec and both data setters call this, whichever comes first. The flag makes later calls
// do nothing, so listeners are not added twice.
void Chat::Bind() {
    if (bound_) return;
    bound_ = true;
    Node& root = GetNode();
    startCrossBand = EnsureComponent<StartCrossBand>(root.Find(Paths::kStartBand));
    successCrossBand = EnsureComponent<StartCrossBand>(root.Find(Paths::kSuccessBand));
    failCrossBand = EnsureComponent<StartCrossBand>(root.Find(Paths::kFailBand));
    chapterCard = EnsureComponent<ChapterTitleCard>(root.Find(Paths::kChapterCard));
    if (Node* list = root.Find(Paths::kList)) {
        // The scroll list has to exist first, because a new controller is built on it.
        auto* scroll = EnsureComponent<ScrollList>(list);
        chatScrollerController = list->GetComponent<ChatScrollerController>();
        if (chatScrollerController == nullptr)
            chatScrollerController = list->AddComponent<ChatScrollerController>(scroll);
        if (list->GetComponent<ChatListTap>() == nullptr)
            list->AddComponent<ChatListTap>(WhileAlive(root, [](Chat& chat) { chat.ReadOn(); }));
    }
    paceText = ComponentAt<Label>(root, Paths::kPaceText);
    if (auto* paceButton = ComponentAt<Button>(root, Paths::kPaceBtn))
        paceButton->AddListener(WhileAlive(root, [](Chat& chat) { chat.CyclePace(); }));
    else
        Log::Get().warn("聊天界面缺少速度按钮{}，聊天按偏好设置里的速度播放", Paths::kPaceBtn);
    bottom = root.Find(Paths::kBottom);
    // Taken once, before any slide moves the bar. ChooseEvent works out each slide from this
    // resting height.
    if (bottom != nullptr) bottomHomeY_ = bottom->position.y;
    girlName = ComponentAt<Label>(root, Paths::kGirlName);
    girlIcon = ComponentAt<Image>(root, Paths::kGirlIcon);
    bgIcon = ComponentAt<Image>(root, Paths::kBg);
    if (chatScrollerController == nullptr || bottom == nullptr)
        Log::Get().error("聊天界面缺少部件: {}",
                         chatScrollerController == nullptr ? Paths::kList : Paths::kBottom);
    SetOptionsShown(false);
}

void Chat::SetHeadIcon(const std::string& name) {
    if (girlIcon != nullptr) girlIcon->SetPicture(kHeadIconGroup, name);
}

// Takes the level's data without starting anything. A missing first line is logged but does not
// abort: the fields are set all the same, and callers must check the returned pointer.
const StoryConfig* Chat::TakeLevel(const ChatExtendData& data) {
    _chatIndex = data.StoryId;
    _extendData = data;
    belong = data.Belong;
    part = data.Part;
    const StoryConfig* first = LineAt(_chatIndex);
    if (first == nullptr)
        Log::Get().error("第{}关的第一句{}不存在", LevelValue(belong, part), _chatIndex);
    if (girlName != nullptr) girlName->SetText(first != nullptr ? first->NpcName : "");
    return first;
}

void Chat::SetData(const ChatExtendData& data) {
    Bind();
    goal_ = kTargetPrefix + data.Target;
    // Makes OpenLevel show the goal through InitData; NewSetData clears it to get NewInitData. The
    // goal text waits in goal_ because a chapter card may come first.
    goalRebuild_ = true;
    const StoryConfig* first = TakeLevel(data);
    // The guide message is deferred, and WhileAlive drops it if the chat is gone by then.
    AllSgltSc::Instance().WaitOneFrame(WhileAlive(GetNode(), [](Chat& chat) {
        IGuideHooks::Get().SendMsg(GuideMsg::ChatWinOpen, chat.GetNode());
    }));
    SetHeadIcon(first != nullptr ? first->NpcIcon : "");
    if (bgIcon != nullptr) bgIcon->SetPicture(kBgGroup, data.BgIcon);
    SetUp();
}

// The setup used after a skip. It sends no guide message and does not set the pictures itself;
// Taking still changes the head icon when the other side speaks.
void Chat::NewSetData(const ChatExtendData& data) {
    Bind();
    goal_ = kTargetPrefix + data.Target;
    goalRebuild_ = false;
    TakeLevel(data);
    SetUp();
}

void Chat::SetUp() {
    // Only an idle chat changes state here. On a replay the old state stays until the Exec that
    // follows sets a new one.
    if (state_ == State::Idle) state_ = State::SetUp;
    // A chat that is not yet on screen starts when it first becomes active; one that became
    // active without a level starts now.
    if (started_ && execPending_) {
        // Cleared first, so the postponed start is used up once.
        execPending_ = false;
        Exec();
    }
}

void Chat::Start() {
    Bind();
    started_ = true;
    hintLoaded_ = ResourceLoader::Get().Find("ui", EQIQWindowTemplate).has_value();
    if (!hintLoaded_) Log::Get().warn("未找到提示预制件{}", EQIQWindowTemplate);
    if (state_ == State::Idle) {
        // Opened without a level: start as soon as one is given.
        execPending_ = true;
        return;
    }
    Exec();
}

// Brings the play back to a known start: no pending step, no hold, options hidden, and the pace
// read again from its stored setting. The level must be taken before this, since part and belong
// decide whether a card is shown.
void Chat::Exec() {
    Bind();
    CancelRoutine();
    held_ = false;
    heldStep_ = nullptr;
    SetOptionsShown(false);
    pace_ = ChatPace::Stored();
    ShowPace();
    if (part == 1 && chapterCard != nullptr) {
        const std::string number = ChapterTitleCard::NumberText(belong);
        const auto* chapter = LoadingChapterConf::Instance().ChapterConfigDictById.find(belong);
        // The card needs both a number and a chapter row; if either is lacking, the level opens
        // without it.
        if (!number.empty() && chapter != nullptr && *chapter) {
            // While the card shows, ReadOn and ChooseOption do nothing in this state, and the
            // card's callback is what opens the level.
            state_ = State::Card;
            chapterCard->Show(number, (*chapter)->Title,
                              WhileAlive(GetNode(), [](Chat& chat) { chat.OpenLevel(); }));
            return;
        }
    }
    OpenLevel();
}

void Chat::OpenLevel() {
    if (startCrossBand != nullptr) {
        if (goalRebuild_)
            startCrossBand->InitData(goal_);
        else
            startCrossBand->NewInitData(goal_);
    }
    // ReadOn accepts taps only in this state, so setting it here lets a tap skip the delay before
    // the first line.
    state_ = State::Waiting;
    Schedule(ChatPace::FirstLineSeconds(pace_), &Chat::Taking);
}

// The step and its due time are recorded beside the timer, so that ReadOn can tell what is waiting
// and Hold can work out the time left.
void Chat::Schedule(double seconds, Step step) {
    Scheduler& scheduler = Engine::Get().GetScheduler();
    routineStep_ = step;
    routineDue_ = scheduler.Now() + seconds;
    routine_ = scheduler.After(
        seconds,
        [this, step] {
            // Cleared before the step runs, because the step may call Schedule itself; clearing
            // afterwards would wipe the new entry.
            routine_ = 0;
            routineStep_ = nullptr;
            (this->*step)();
        },
        &GetNode());
}

// Clears the record along with the timer, so ReadOn and Hold see that nothing is pending.
void Chat::CancelRoutine() {
    if (routine_ != 0) Engine::Get().GetScheduler().Cancel(routine_);
    routine_ = 0;
    routineStep_ = nullptr;
}

void Chat::ReadOn() {
    // A tap counts only when the pending step is the next line. The waits before GameOver and
    // ShowResult, a held chat and an open choice cannot be skipped this way.
    if (state_ != State::Waiting || held_ || routineStep_ != &Chat::Taking) return;
    // The timer goes first; otherwise it would fire later and play a further line on top of this
    // one.
    CancelRoutine();
    Taking();
}

// The new pace works from the next scheduled line on; a delay already running keeps its length.
void Chat::CyclePace() {
    pace_ = ChatPace::Next(pace_);
    ChatPace::Store(pace_);
    ShowPace();
}

void Chat::ShowPace() {
    if (paceText != nullptr) paceText->SetText(ChatPace::Label(pace_));
}

bool Chat::MidLevel() const {
    switch (state_) {
        case State::Waiting:
            // Waiting counts only once a row is in the list, so the pause before a level's first
            // line is not yet mid-level.
            return chatScrollerController != nullptr &&
                   chatScrollerController->GetNumberOfCells() > 0;
        case State::Choosing:
        case State::Ending:
            return true;
        default:
            return false;
    }
}

// Stops the clock on the pending step. A step due at 12.0 and held at 10.5 keeps 1.5 seconds for
// Resume; a due time already past gives 0 rather than a negative wait. A second Hold returns
// early, so it cannot overwrite the saved step.
void Chat::Hold() {
    if (held_) return;
    held_ = true;
    // Copied before CancelRoutine below, which clears routineStep_.
    heldStep_ = routineStep_;
    heldLeft_ = std::max(0.0, routineDue_ - Engine::Get().GetScheduler().Now());
    CancelRoutine();
}

void Chat::Resume() {
    if (!held_) return;
    held_ = false;
    const Step step = heldStep_;
    heldStep_ = nullptr;
    // The step is null when nothing was pending at the hold, for example during a choice, and then
    // there is nothing to restart.
    if (step != nullptr) Schedule(heldLeft_, step);
}

// Runs one step of the routine. Only an ordinary line schedules Taking again; a choice waits for
// the player, an end line hands over to GameOver, and the last two kinds stop the chat.
void Chat::Taking() {
    const ChatStep step = ChatStep::At(Lines(), _chatIndex);
    switch (step.kind) {
        case ChatStep::Kind::Line: {
            ChatCellData row = CombineData(0, *step.line, false);
            if (row.CellType == ChatCellData::CellTypes::OtherText) SetHeadIcon(row.Icon);
            // Measured before the row is moved into the controller, since its text cannot be
            // relied on afterwards.
            const double reading = ChatPace::SecondsToRead(row.SomeText, pace_);
            if (chatScrollerController != nullptr)
                chatScrollerController->AddNewRow(std::move(row));
            // The index moves on before the wait, so a tap through ReadOn plays the following line
            // and not this one again.
            _chatIndex = step.next;
            state_ = State::Waiting;
            Schedule(reading, &Chat::Taking);
            return;
        }
        case ChatStep::Kind::Choice:
            ChooseEvent(*step.line);
            return;
        case ChatStep::Kind::End:
            if (chatScrollerController != nullptr)
                chatScrollerController->AddNewRow(CombineData(0, *step.line, false));
            // _chatIndex stays on the end line, because GameOver and ShowResult read the outcome
            // from its To1.
            state_ = State::Ending;
            Schedule(kEndBandDelay, &Chat::GameOver);
            return;
        case ChatStep::Kind::Missing:
            Log::Get().error("聊天行{}不存在，第{}关无法继续", _chatIndex,
                             LevelValue(belong, part));
            state_ = State::Stopped;
            return;
        case ChatStep::Kind::Stop:
            state_ = State::Stopped;
            return;
    }
}

ChatCellData Chat::CombineData(int /*index*/, const StoryConfig& line, bool isMsg2) const {
    ChatCellData row;
    // Msg2 is wanted only when the player took the second option of a choice; the other callers
    // pass false.
    row.SomeText = isMsg2 ? line.Msg2 : line.Msg1;
    // Narration is nobody's line, whoever the table puts it with; a chosen option that is
    // narration is what the player does rather than says.
    if (NarrationText::IsNarration(row.SomeText)) {
        row.CellType = ChatCellData::CellTypes::Narration;
    } else if (line.Position == 1) {
        // Position 1 is the other side, with the icon from the table. A different value is the
        // player's side, whose picture follows the current job.
        row.CellType = ChatCellData::CellTypes::OtherText;
        row.Icon = line.NpcIcon;
    } else {
        row.CellType = ChatCellData::CellTypes::MyText;
        row.Icon = PlayerIcon();
    }
    return row;
}

void Chat::SetOptionsShown(bool shown) {
    if (bottom == nullptr || bottom->Parent() == nullptr) return;
    // The bar's parent is switched, not the bar itself, so whatever else lies under that parent
    // goes with it.
    bottom->Parent()->SetActive(shown);
}

// Fills up to two option buttons, sizes them and slides the bar in. No step is scheduled, so the
// chat rests here until ChooseOption accepts a tap.
void Chat::ChooseEvent(const StoryConfig& line) {
    if (bottom == nullptr) {
        Log::Get().error("聊天界面没有选项栏，第{}关停在选择{}", LevelValue(belong, part), line.Id);
        state_ = State::Stopped;
        return;
    }
    SetOptionsShown(true);
    // The line is copied because ChooseOption needs its texts after this call has returned.
    choice_ = line;
    const std::string texts[kOptionCount] = {line.Msg1, line.Msg2};
    choiceTargets_[0] = line.To1;
    choiceTargets_[1] = line.To2;
    for (int i = 0; i < kOptionCount; ++i) {
        Node* buttonNode = bottom->GetChild(static_cast<std::size_t>(i));
        if (buttonNode == nullptr) continue;
        const auto slot = static_cast<std::size_t>(i);
        auto* button = buttonNode->GetComponent<Button>();
        // Only the handler this chat put there goes: the window's click sound stays.
        if (button != nullptr && optionHandlers_[slot] != 0)
            button->RemoveListener(optionHandlers_[slot]);
        optionHandlers_[slot] = 0;
        // An empty text means there is no such option. Its button is hidden, and the handler of
        // the choice before has already been removed above.
        if (texts[slot].empty()) {
            buttonNode->SetActive(false);
            continue;
        }
        buttonNode->SetActive(true);
        if (Node* labelNode = buttonNode->GetChild(0))
            if (auto* label = labelNode->GetComponent<Label>()) label->SetText(texts[slot]);
        if (button != nullptr)
            optionHandlers_[slot] = button->AddListener([this, i] { ChooseOption(i); });
    }
    // The first rebuild gives the labels their size, from which the button heights are chosen; the
    // second one places the buttons with those heights.
    LayoutRebuilder::ForceRebuild(*bottom);
    for (int i = 0; i < kOptionCount; ++i) {
        Node* buttonNode = bottom->GetChild(static_cast<std::size_t>(i));
        Node* labelNode = buttonNode != nullptr ? buttonNode->GetChild(0) : nullptr;
        if (labelNode == nullptr || !buttonNode->ActiveSelf()) continue;
        const float height = labelNode->RectSize().y >= kTallLabel ? kTallButton : kShortButton;
        LayoutRebuilder::SetRectSize(*buttonNode, 1, height);
    }
    LayoutRebuilder::ForceRebuild(*bottom);
    // A slide still running from the last choice would leave the options off their place.
    _sequence.Kill();
    auto& tweens = Engine::Get().Service<TweenManager>();
    // The bar starts kOptionSlide away from its resting height and moves back by the same amount.
    // With a resting height of 100 and a slide of 50 it would go from 50 to 100.
    bottom->position.y = bottomHomeY_ - kOptionSlide;
    _sequence = tweens.Sequence(bottom);
    _sequence.Append(tweens.MoveBy(*bottom, Vec2{0, kOptionSlide}, kOptionSlideSeconds));
    state_ = State::Choosing;
}

void Chat::ChooseOption(int index) {
    // A second tap, or a tap that arrives once the chat has moved on, must not play a line
    // twice or run two routines at once.
    if (state_ != State::Choosing || index < 0 || index >= kOptionCount) return;
    const std::string& text = index == 0 ? choice_.Msg1 : choice_.Msg2;
    if (text.empty()) return;
    state_ = State::Waiting;
    // Option 0 follows To1 and option 1 follows To2, matching the text CombineData picks for the
    // row below.
    _chatIndex = choiceTargets_[index];
    ChatCellData row = CombineData(0, choice_, index == 1);
    if (bottom != nullptr && bottom->ChildCount() == kOptionCount) {
        // The hint depends on where the chosen branch leads, so the index must already point to
        // the target line.
        switch (ChatStep::HintOf(Lines(), _chatIndex)) {
            case ChatStep::kPassEq:
                Log::Get().info("加情商");
                ShowHint(1);
                break;
            case ChatStep::kPassIq:
                Log::Get().info("加智商");
                ShowHint(2);
                break;
            default:
                break;
        }
    }
    const double reading = ChatPace::SecondsToRead(row.SomeText, pace_);
    if (chatScrollerController != nullptr) chatScrollerController->AddNewRow(std::move(row));
    // The chosen line gets its own reading time before the branch goes on.
    Schedule(reading, &Chat::Taking);
    SetOptionsShown(false);
}

// The callers pass 1 for the 情商 outcome and 2 for the 智商 one.
void Chat::ShowHint(int icon) {
    EQIQWindow::Show(UIRoot::GetNoticeStation(), icon, "1");
}

// Shows only the closing band. The state stays Ending, so taps do not cut the wait short, and
// ShowResult reads the same line again for the window.
void Chat::GameOver() {
    const StoryConfig* line = LineAt(_chatIndex);
    const int outcome = line != nullptr ? line->To1 : 0;
    if (ChatStep::IsFail(outcome)) {
        if (failCrossBand != nullptr) failCrossBand->InitData(_extendData.LoseDesc);
    } else if (successCrossBand != nullptr) {
        successCrossBand->InitData(_extendData.WinDesc);
    }
    Schedule(kEndWindowDelay, &Chat::ShowResult);
}

void Chat::ShowResult() {
    const StoryConfig* line = LineAt(_chatIndex);
    const int outcome = line != nullptr ? line->To1 : 0;
    auto& windows = WindowManager::Instance();
    if (ChatStep::IsFail(outcome)) {
        state_ = State::Failed;
        auto* fail = dynamic_cast<FailWindow*>(windows.OpenWindow(WindowType::FailWindow));
        if (fail == nullptr) {
            Log::Get().error("失败界面无法打开");
            return;
        }
        fail->SetData(belong, part);
        // The window's buttons are tied through WhileAlive, so a press does nothing once this chat
        // is gone.
        fail->AgainEvent = WhileAlive(GetNode(), [](Chat& chat, int) { chat.AgainEvent(); });
        fail->SkipEvent = WhileAlive(GetNode(), [](Chat& chat) { chat.SkipEvent(); });
        return;
    }
    // An outcome that is neither fail nor pass ends the chat without a result window.
    if (!ChatStep::IsPass(outcome)) {
        state_ = State::Stopped;
        return;
    }
    state_ = State::Passed;
    auto* story = GetContainer().GetModel<IStoryModel>();
    if (story == nullptr) return;
    const std::string belongKey = std::to_string(belong);
    const std::string partKey = std::to_string(part);
    // Asked before the command below, since recording this pass could change the answer.
    const bool first = story->IsOnePass(belongKey, partKey);
    // An outcome of kPassEq is sent as 3, the other passing outcomes as 4.
    GetContainer().SendCommand(
        SetFlowerCommand(belongKey, partKey, outcome == ChatStep::kPassEq ? 3 : 4));
    auto* pass = dynamic_cast<PassWindow*>(windows.OpenWindow(WindowType::PassWindow));
    if (pass == nullptr) {
        Log::Get().error("通关界面无法打开");
        return;
    }
    // Looked up after the command, so the window gets the rating as the record now stands, or 0
    // when the part has no entry.
    const auto& passed = story->GetOneChapterDict(belongKey).PassPart;
    const int* rating = passed.find(partKey);
    pass->SetData(_extendData, first, rating != nullptr ? *rating : 0);
    pass->NextLevelEvent = WhileAlive(GetNode(), [](Chat& chat) { chat.NextEvent(); });
    pass->AgainEventDelegate = WhileAlive(GetNode(), [](Chat& chat, bool) { chat.AgainEvent(); });
}

bool Chat::SpendStrength() { return StaminaGate::SpendOne(false); }

void Chat::OpenWatchAd() { StaminaGate::OfferVideo(); }

// Positions count from 0 while parts count from 1, so the message adds one. The text in why goes
// only to the log.
const GroupConfig* Chat::LevelAt(int chapter, int position, const char* why) const {
    auto* story = GetContainer().GetModel<IStoryModel>();
    const GroupConfig* level = story != nullptr ? story->GetLevel(chapter, position) : nullptr;
    if (level == nullptr) Log::Get().error("{}：第{}章没有第{}关", why, chapter, position + 1);
    return level;
}

const GroupConfig* Chat::JumpToLevel(const char* why) const {
    auto* story = GetContainer().GetModel<IStoryModel>();
    const GroupConfig* level = story != nullptr ? story->GetJumpToLevel() : nullptr;
    if (level == nullptr) Log::Get().error("{}：找不到下一关", why);
    return level;
}

void Chat::NextEvent() {
    // The level is found before the point is spent, so a broken table costs no stamina.
    const GroupConfig* level = JumpToLevel("下一关");
    if (level == nullptr || !SpendStrength()) return;
    // Sent only after the point is spent, so a start that was refused is not reported.
    Analytics::Event("StartLevel", LevelValue(level->Belong, level->Part));
    RefreshData(*level);
}

void Chat::AgainEvent() {
    // Part 3 sits at position 2, hence the minus one. As in NextEvent, the level is looked up
    // before any stamina is spent.
    const GroupConfig* level = LevelAt(belong, part - 1, "再玩一次");
    if (level == nullptr || !SpendStrength()) return;
    RefreshData(*level);
}

void Chat::SkipEvent() {
    auto* story = GetContainer().GetModel<IStoryModel>();
    auto* player = GetContainer().GetSystem<IPlayerBaseSystem>();
    if (story == nullptr || player == nullptr) return;
    // This command and the advance below run before the stamina check, so they stand even when the
    // player cannot pay for the next level.
    GetContainer().SendCommand(SetFlowerCommand(std::to_string(belong), std::to_string(part), 1));
    // The next level of the chapter, or at its end the next main chapter when the flat level
    // allows; the chat's own level is set anew by the restart below.
    story->AdvanceChapter(belong, part, player->GetLevel());
    // Has to follow AdvanceChapter, because the model's jump target is what that call moves on.
    const GroupConfig* level = JumpToLevel("跳过");
    if (level == nullptr || !SpendStrength()) return;
    NewRefreshData(*level);
}

void Chat::RefreshData(const GroupConfig& level) {
    if (chatScrollerController != nullptr) chatScrollerController->CleanAll();
    SetData(ChatExtendData::From(level));
    // Called here because SetUp starts only a chat whose first start was still pending. If SetUp
    // did start it, Exec cancels that routine and begins again.
    Exec();
}

// Keeps the order of RefreshData, rows cleared, level taken, play started, but goes through the
// lighter NewSetData.
void Chat::NewRefreshData(const GroupConfig& level) {
    if (chatScrollerController != nullptr) chatScrollerController->CleanAll();
    const ChatExtendData data = ChatExtendData::From(level);
    Log::Get().info("跳过后进入第{}章第{}关", data.Belong, data.Part);
    NewSetData(data);
    Exec();
}

// The timer's callback captures this and the slide moves a node of this screen, so both are
// stopped before the chat goes.
void Chat::OnDestroy() {
    _sequence.Kill();
    CancelRoutine();
}

}  // namespace quistel
