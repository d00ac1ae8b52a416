#pragma once

#include <cstdint>
#include <string>

#include "arch/GameContainer.h"
#include "config/ChatExtendData.h"
#include "config/GroupConfig.h"
#include "config/StoryConfig.h"
#include "engine/Component.h"
#include "engine/Scheduler.h"
#include "engine/TweenSequence.h"
#include "engine/widgets/Button.h"
#include "story/ChatCellData.h"
#include "story/ChatPace.h"

namespace quistel {

class ChapterTitleCard;
class ChatScrollerController;
class Image;
class Label;
class Node;
class StartCrossBand;

// The chat engine at the root of the chat window's screen: plays a level's chat lines as
// bubbles and narration rows at the reader's pace (a tap on the list brings the next line at
// once), waits at choices for the player's option, and at the end line shows the pass or fail
// band and then the pass or fail window, from which the player goes on to the next level,
// plays again or skips a failed level. A chapter's first level opens with the chapter's title
// card. Each start costs one stamina point.
class Chat : public Component, public IBelongToContainer {
  public:
    // Seconds from the end line to its band, and from the band to the result window.
    static constexpr double kEndBandDelay = 1.5;
    static constexpr double kEndWindowDelay = 1.5;
    // The options slide up this far, this fast.
    static constexpr float kOptionSlide = 500;
    static constexpr double kOptionSlideSeconds = 0.3;
    // An option whose label is at least kTallLabel high gets the tall button.
    static constexpr float kTallLabel = 60;
    static constexpr float kTallButton = 111;
    static constexpr float kShortButton = 81;
    static constexpr const char* kTargetPrefix = "目标：";

    // Where the parts are in the chat window's template.
    struct Paths {
        static constexpr const char* kBottom = "SafeArea/BottomPanel/Bottom";
        static constexpr const char* kGirlName = "SafeArea/Top/Name";
        static constexpr const char* kGirlIcon = "SafeArea/Top/Icon/Image";
        static constexpr const char* kBg = "Bg";
        static constexpr const char* kList = "SafeArea/ChatList";
        static constexpr const char* kStartBand = "SafeArea/StartCrossBand";
        static constexpr const char* kSuccessBand = "SafeArea/SuccessCrossBand";
        static constexpr const char* kFailBand = "SafeArea/FailCrossBand";
        static constexpr const char* kChapterCard = "SafeArea/ChapterCard";
        static constexpr const char* kPaceBtn = "SafeArea/Top/PaceBtn";
        static constexpr const char* kPaceText = "SafeArea/Top/PaceBtn/Text";
    };

    // Where the chat stands in a level; Card while a chapter's title card is up, before the
    // goal band.
    enum class State { Idle, SetUp, Card, Waiting, Choosing, Ending, Failed, Passed, Stopped };

    GameContainer& GetContainer() const override;

    // Sets up a level: goal band, first line, header name and picture, background, and the
    // guide's notice at the end of the frame.
    void SetData(const ChatExtendData& data);
    // The lighter set-up after a skip: goal band and header name only.
    void NewSetData(const ChatExtendData& data);
    // Starts the level: the chapter card on a chapter's first level, then the goal band and
    // the line routine (after any routine still pending is dropped).
    void Exec();
    // Shows the options of a choice line.
    void ChooseEvent(const StoryConfig& line);
    // A row from a line; `index` is not used.
    ChatCellData CombineData(int index, const StoryConfig& line, bool isMsg2) const;
    // The player picks option `index` (0 or 1) of the choice on screen; anything else,
    // or a second tap, is ignored.
    void ChooseOption(int index);
    // A tap on the chat: while it waits for its next line, that line comes at once. Choices,
    // the chapter card and the ending keep their own time.
    void ReadOn();
    // Moves the reading speed on (slow, normal, fast) and keeps it in the preferences.
    void CyclePace();
    ChatPace::Speed Pace() const { return pace_; }

    // Whether leaving now gives up a level under way: something of it is on screen and its
    // result has not yet been decided.
    bool MidLevel() const;
    // The chat stands still (its next step waits) while the player is asked whether to
    // leave, and goes on from where it stood.
    void Hold();
    void Resume();
    bool Held() const { return held_; }

    // The pass window's next button.
    void NextEvent();
    // The again buttons of the fail and the pass window: the level just played once more.
    void AgainEvent();
    // The fail window's skip, once its video has been watched.
    void SkipEvent();
    void RefreshData(const GroupConfig& level);
    void NewRefreshData(const GroupConfig& level);
    void OpenWatchAd();

    // For the window, the guide and tests.
    State GetState() const { return state_; }
    int ChatIndex() const { return _chatIndex; }
    int Belong() const { return belong; }
    int Part() const { return part; }
    const ChatExtendData& ExtendData() const { return _extendData; }
    // Whether the "+1" pop-up's template was found when the chat started.
    bool HintTemplateLoaded() const { return hintLoaded_; }

    void Start() override;
    void OnDestroy() override;

    StartCrossBand* startCrossBand = nullptr;
    StartCrossBand* successCrossBand = nullptr;
    StartCrossBand* failCrossBand = nullptr;
    ChapterTitleCard* chapterCard = nullptr;
    ChatScrollerController* chatScrollerController = nullptr;
    Node* bottom = nullptr;
    Label* girlName = nullptr;
    Image* girlIcon = nullptr;
    Image* bgIcon = nullptr;
    Label* paceText = nullptr;
    // The "+1" pop-up's template.
    std::string EQIQWindowTemplate = "EQIQWindow";

  private:
    // Finds the parts by their paths; safe to call again.
    void Bind();
    // What both set-ups share: the level's fields, its first line and the header name.
    const StoryConfig* TakeLevel(const ChatExtendData& data);
    // What both set-ups end with: a chat opened without a level starts once it has one.
    void SetUp();
    // After the chapter card, or at once: the goal band and the wait for the first line.
    void OpenLevel();
    void ShowPace();
    void Taking();
    void GameOver();
    void ShowResult();
    void ShowHint(int icon);
    void SetOptionsShown(bool shown);
    using Step = void (Chat::*)();
    void Schedule(double seconds, Step step);
    void CancelRoutine();
    // Spends one point; opens the watch-ad window when there is none.
    bool SpendStrength();
    // The level at `position` (from 0) of a chapter, or nothing after a message in the log.
    const GroupConfig* LevelAt(int chapter, int position, const char* why) const;
    // The current chapter's JumpTo level, or nothing after a message in the log.
    const GroupConfig* JumpToLevel(const char* why) const;
    void SetHeadIcon(const std::string& name);

    int _chatIndex = 0;
    int belong = 0;
    int part = 0;
    ChatExtendData _extendData;
    TweenSequence _sequence;

    State state_ = State::Idle;
    bool bound_ = false;
    bool started_ = false;
    bool execPending_ = false;
    bool hintLoaded_ = false;
    float bottomHomeY_ = 0;
    Scheduler::TaskId routine_ = 0;
    // The step the routine runs and when, so a hold can put it off by what was left.
    Step routineStep_ = nullptr;
    double routineDue_ = 0;
    bool held_ = false;
    Step heldStep_ = nullptr;
    double heldLeft_ = 0;
    ChatPace::Speed pace_ = ChatPace::Speed::Normal;
    // The goal band waits for the chapter card; the lighter set-up plays it without a layout.
    std::string goal_;
    bool goalRebuild_ = true;
    // The choice on screen, while the chat waits for a tap.
    StoryConfig choice_;
    std::int32_t choiceTargets_[2] = {0, 0};
    // The tap handler this chat gave each option button.
    Button::ListenerId optionHandlers_[2] = {0, 0};
};

}  // namespace quistel
