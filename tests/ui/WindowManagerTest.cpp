/*
 * Drives the window manager through its public calls and checks which hooks run, where the window
 * roots sit and what the player sees or hears. Four window types are replaced by a probe that
 * writes its hooks and frame times into static lists, while the message box stays the real class
 * on its shipped template. A test opens or closes windows, steps the engine by whole frames, then
 * empties the hook list, so an expectation covers just the calls since the list was last emptied.
 * The static lists and the factories outlive a single test, so setup clears the lists and teardown
 * takes the probe factories out again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ObjectPool.h"
#include "engine/ResourceLoader.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Label.h"
#include "platform/Log.h"
#include "support/GameFixture.h"
#include "ui/CutSrcEffSc.h"
#include "ui/PlayScript.h"
#include "ui/PlaySoundEvent.h"
#include "ui/TipsWindow.h"
#include "ui/UIRoot.h"
#include "ui/WindowFactory.h"
#include "ui/WindowManager.h"
#include "ui/WindowScriptCommands.h"

namespace quistel {
namespace {

constexpr double kFrame = 1.0 / 60;

// Writes down every hook a window runs, with the window's type, into one shared list.
class ProbeWindow : public BaseWindow {
  public:
    // Static, so hooks of different windows land in one list in the order they ran. It also
    // survives from test to test, which is why SetUp clears it.
    static inline std::vector<std::string> calls;
    static inline std::vector<double> ticks;

    // Noted before BaseWindow::Awake runs, so a hook the base calls from there is listed after
    // Awake, not before it.
    void Awake() override {
        Note("Awake");
        BaseWindow::Awake();
    }
    void RegisterUIEvent() override { Note("RegisterUIEvent"); }
    void OnAddListener() override { Note("OnAddListener"); }
    void OnRemoveListener() override { Note("OnRemoveListener"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Update(double dt) override { ticks.push_back(dt); }

    // The button list is inherited from BaseWindow; this lets a test count what the window
    // gathered.
    std::size_t Buttons() const { return buttonList.size(); }

  private:
    // An entry joins type and hook with a dot, for example "ChapterWindow.OnEnable", the form the
    // expected lists are written in.
    void Note(const char* hook) { calls.push_back(WindowTypeName(GetWindowType()) + "." + hook); }
};

// SetUp registers and TearDown unregisters from this one list, so a type added here is handled at
// both ends. TipsWindow must stay out of it, since tests cast that window to the real class.
constexpr WindowType kProbed[] = {WindowType::NpcDetailWindow, WindowType::NpcUnlockWindow,
                                  WindowType::ChapterWindow, WindowType::ShareImgWin};

// The shipped UI root, cover and message box with the test windows of fixtures/ui/windows
// in one template folder; the test windows are probes, the container is the small one.
class WindowManagerTest : public test::GameFixture {
  protected:
    void SetUp() override {
        Engine::Reset();
        GameFixture::SetUp();
        uiDir_ = test::MakeTempDir("quistel-windows");
        for (const char* name : {"UIRoot.json", "ScreenEff.json", "TipsWindow.json"})
            std::filesystem::copy_file(
                std::filesystem::path(QUISTEL_SOURCE_RESOURCES) / "ui" / name, uiDir_ / name);
        // With recursive as the sole option, an existing target file is an error, so a fixture may
        // not share its path with one of the three templates copied above.
        std::filesystem::copy(QUISTEL_TEST_FIXTURES "/ui/windows", uiDir_,
                              std::filesystem::copy_options::recursive);
        ResourceLoader::Get().SetGroupDir("ui", uiDir_);
        // The factories must be in place before a test looks up a window: Probe() dereferences the
        // result of its cast and needs a ProbeWindow behind these types.
        for (WindowType type : kProbed)
            WindowFactory::Register(type, [] { return std::make_shared<ProbeWindow>(); });
        ProbeWindow::calls.clear();
        ProbeWindow::ticks.clear();
        // The handler holds this fixture's address and counts on its member, so it may not outlive
        // the fixture; TearDown removes the listeners first.
        EventManager::AddListener(Constant::EventName::OnFullScrUIClose,
                                  [this](const EventMsgPtr&) { ++fullScrCloses_; });
    }

    void TearDown() override {
        EventManager::RemoveAllListener();
        for (WindowType type : kProbed) WindowFactory::Register(type, nullptr);
        Engine::Reset();
        GameFixture::TearDown();
        std::filesystem::remove_all(uiDir_);
    }

    static WindowManager& Manager() { return WindowManager::Instance(); }
    // Valid for the types in kProbed alone, since a failed cast would be dereferenced. It works
    // before the window is opened too: the manager hands out the window object while its root may
    // still be null.
    static ProbeWindow& Probe(WindowType type) {
        return *dynamic_cast<ProbeWindow*>(Manager().Find(type));
    }
    // Steps whole frames until the time is reached, rounding up: 0.6 s is 36 frames, 0.27 s is 17.
    // The small margin keeps the rounding error of the summed frame times from adding one more
    // frame.
    static void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) Engine::Get().Step(kFrame);
    }
    // Reading empties the list, so a hook is reported once and the next expectation starts from
    // nothing.
    static std::vector<std::string> TakeCalls() {
        auto calls = ProbeWindow::calls;
        ProbeWindow::calls.clear();
        return calls;
    }
    // A missing node gives false, like a tap that fails, so a wrong path shows up as a failed
    // assertion.
    static bool Tap(Node* node) { return node != nullptr && Engine::Get().TapNode(*node); }

    std::filesystem::path uiDir_;
    // Counts the OnFullScrUIClose events. Googletest builds a new fixture object for a test, so it
    // starts at 0 without a reset in SetUp.
    int fullScrCloses_ = 0;
};

using Calls = std::vector<std::string>;

TEST_F(WindowManagerTest, HooksRunInTheirOrderAndAReopenedWindowIsFreshUnlessResident) {
    struct Case {
        WindowType type;
        bool resident;
    };
    for (const Case c :
         {Case{WindowType::NpcDetailWindow, false}, Case{WindowType::NpcUnlockWindow, true}}) {
        const std::string name = WindowTypeName(c.type);
        SCOPED_TRACE(name);
        // The reference is taken before the first opening and used through both closings: the
        // window object stays the same, and it is the root below that may be dropped and built
        // again.
        ProbeWindow& window = Probe(c.type);
        EXPECT_EQ(Manager().OpenWindow(c.type), &window);
        EXPECT_EQ(TakeCalls(), (Calls{name + ".Awake", name + ".RegisterUIEvent",
                                      name + ".OnEnable", name + ".OnAddListener"}));
        Node* first = window.GetRoot();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Parent(), &UIRoot::GetWorkStation());
        EXPECT_TRUE(window.IsVisible());

        Manager().CloseWindow(c.type);
        // Closing removes the listeners before it disables the window, the reverse of opening.
        EXPECT_EQ(TakeCalls(), (Calls{name + ".OnRemoveListener", name + ".OnDisable"}));
        EXPECT_FALSE(window.IsVisible());
        // A resident window keeps its root, inactive and parked under the recycle pool. The other
        // kind loses its root, so its next opening has to run Awake and RegisterUIEvent again.
        if (c.resident) {
            ASSERT_EQ(window.GetRoot(), first);
            EXPECT_FALSE(first->ActiveSelf());
            EXPECT_EQ(first->Parent(), &UIRoot::GetRecyclePool());
        } else {
            EXPECT_EQ(window.GetRoot(), nullptr);
        }

        Manager().OpenWindow(c.type);
        const Calls reopened = c.resident ? Calls{name + ".OnEnable", name + ".OnAddListener"}
                                          : Calls{name + ".Awake", name + ".RegisterUIEvent",
                                                  name + ".OnEnable", name + ".OnAddListener"};
        EXPECT_EQ(TakeCalls(), reopened);
        EXPECT_EQ(window.GetRoot() == first, c.resident);
        Manager().CloseWindow(c.type);
        TakeCalls();
    }
    // Neither of these two windows raises the full screen close event, unlike ChapterWindow below.
    EXPECT_EQ(fullScrCloses_, 0);
}

TEST_F(WindowManagerTest, OpeningAnOpenWindowChangesNothing) {
    Manager().OpenWindow(WindowType::NpcDetailWindow);
    Node* panel = Probe(WindowType::NpcDetailWindow).GetRoot()->GetChild(1);
    // Lets the entrance finish at scale 1. A restarted entrance would put the panel back to 0.1 at
    // once, so the second check of the scale would catch it.
    Run(0.6);
    EXPECT_FLOAT_EQ(panel->scale.x, 1.0f);
    TakeCalls();

    Manager().OpenWindow(WindowType::NpcDetailWindow);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_FLOAT_EQ(panel->scale.x, 1.0f) << "no second entrance";
}

TEST_F(WindowManagerTest, ScaleEntrancePopsThePanelAndSettles) {
    Manager().OpenWindow(WindowType::NpcDetailWindow);
    Node* root = Probe(WindowType::NpcDetailWindow).GetRoot();
    Node* panel = root->GetChild(1);
    // No frame has passed yet: the opening call itself sets the small scale, so the panel is not
    // seen at full size first.
    EXPECT_FLOAT_EQ(panel->scale.x, 0.1f);
    EXPECT_FLOAT_EQ(root->GetChild(0)->scale.x, 1.0f) << "the background does not move";
    // Seventeen frames, about 0.283 s, land near the top of the overshoot. The tolerance of 0.01
    // is there because the peak need not fall exactly on a frame.
    Run(0.27);
    EXPECT_NEAR(panel->scale.x, 1.1f, 0.01f);
    Run(0.3);
    EXPECT_FLOAT_EQ(panel->scale.x, 1.0f);
    EXPECT_FLOAT_EQ(panel->scale.y, 1.0f);
}

TEST_F(WindowManagerTest, ACutScreenWindowShowsAndTicksOnlyOnceTheCoverCoversTheScreen) {
    ProbeWindow& chapter = Probe(WindowType::ChapterWindow);
    Manager().OpenWindow(WindowType::ChapterWindow);
    // The window is built at once, but OnEnable and OnAddListener wait for the cover.
    EXPECT_EQ(TakeCalls(), (Calls{"ChapterWindow.Awake", "ChapterWindow.RegisterUIEvent"}));
    Node* cover = UIRoot::GetNoticeStation().Find(CutSrcEffSc::kPoolItem);
    ASSERT_NE(cover, nullptr);
    EXPECT_FLOAT_EQ(cover->position.x, -3 * Engine::kScreenWidth);

    // The switch is bracketed from both sides: after 24 frames (0.4 s) the window is still hidden
    // and gets no updates, and after 9 more (0.55 s) it is shown.
    Run(0.4);
    EXPECT_FALSE(chapter.IsVisible());
    EXPECT_FALSE(chapter.GetRoot()->ActiveSelf());
    EXPECT_TRUE(ProbeWindow::ticks.empty());
    EXPECT_TRUE(TakeCalls().empty());

    Run(0.15);
    EXPECT_TRUE(chapter.IsVisible());
    EXPECT_EQ(chapter.GetRoot()->Parent(), &UIRoot::GetWorkStation());
    EXPECT_EQ(TakeCalls(), (Calls{"ChapterWindow.OnEnable", "ChapterWindow.OnAddListener"}));
    EXPECT_FLOAT_EQ(chapter.GetRoot()->GetChild(1)->scale.x, 1.0f)
        << "no entrance behind the cover";
    // By now the cover is mirrored; the check after it is parked makes sure the scale is back at
    // 1, so the next use of the pooled node does not start mirrored.
    EXPECT_FLOAT_EQ(cover->scale.x, -1.0f);

    Run(0.6);
    EXPECT_EQ(cover->Parent(), &UIRoot::GetRecyclePool()) << "the cover went back to the pool";
    EXPECT_FLOAT_EQ(cover->scale.x, 1.0f);
    EXPECT_EQ(ObjectPool::Main().ParkedCount(CutSrcEffSc::kPoolItem), 1u);
    ASSERT_FALSE(ProbeWindow::ticks.empty());
    EXPECT_NEAR(ProbeWindow::ticks.back(), kFrame, 1e-9);

    // The event is raised within the closing call, with no frame stepped, and just once however
    // often the window is closed.
    Manager().CloseWindow(WindowType::ChapterWindow);
    EXPECT_EQ(fullScrCloses_, 1);
    Manager().CloseWindow(WindowType::ChapterWindow);
    EXPECT_EQ(fullScrCloses_, 1) << "a closed window has nothing left to close";
}

// Opening and closing while the cover is still on its way in.
TEST_F(WindowManagerTest, ACutScreenWindowIsShownAtMostOnceAndStaysClosedWhenClosedBehindItsCover) {
    struct Case {
        const char* name;
        // The steps take 0.2 s at most, so they end before the cover reaches the switch, which
        // comes after 0.4 s. In the last case the close raises one event, the second open starts
        // over, and the window is shown once.
        std::vector<char> steps;  // o: open, c: close, w: 0.2 s pass
        bool openAtEnd;
        int closeEvents;
    };
    const Case cases[] = {
        {"open twice", {'o', 'w', 'o'}, true, 0},
        {"close before the middle", {'o', 'w', 'c'}, false, 1},
        {"close at once", {'o', 'c'}, false, 1},
        {"close, then open again", {'o', 'w', 'c', 'o'}, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, because the close at the end of a case that left the window open
        // raises an event of its own.
        fullScrCloses_ = 0;
        for (char step : c.steps) {
            if (step == 'o') Manager().OpenWindow(WindowType::ChapterWindow);
            if (step == 'c') Manager().CloseWindow(WindowType::ChapterWindow);
            if (step == 'w') Run(0.2);
        }
        // Drops the calls made during the steps, such as Awake, so that what is read after the
        // wait is what the cover brought on.
        TakeCalls();
        Run(1.5);
        ProbeWindow& chapter = Probe(WindowType::ChapterWindow);
        // One pair of hooks even after two openings; a second pair would mean that both openings
        // had shown the window.
        const Calls shown{"ChapterWindow.OnEnable", "ChapterWindow.OnAddListener"};
        EXPECT_EQ(TakeCalls(), c.openAtEnd ? shown : Calls{});
        EXPECT_EQ(chapter.IsVisible(), c.openAtEnd);
        // A closed window may have no root or an inactive one; both count as not shown.
        EXPECT_EQ(chapter.GetRoot() != nullptr && chapter.GetRoot()->ActiveSelf(), c.openAtEnd);
        EXPECT_EQ(fullScrCloses_, c.closeEvents);
        // Ends the case with the window closed and waits long enough for a cover to leave, so the
        // next case does not start behind it.
        Manager().CloseWindow(WindowType::ChapterWindow);
        Run(1.5);
        TakeCalls();
    }
}

TEST_F(WindowManagerTest, MessageBoxesOpenOnTheNoticeLayerAboveEveryWindow) {
    Manager().OpenWindow(WindowType::NpcDetailWindow);
    Manager().ShowTips("提示", "体力不足");
    Run(0.6);
    Node& ui = UIRoot::GetUIRoot();
    EXPECT_EQ(ui.Parent(), &Engine::Get().PersistentRoot());
    EXPECT_LT(UIRoot::GetWorkStation().SiblingIndex(), UIRoot::GetNoticeStation().SiblingIndex());
    EXPECT_FALSE(UIRoot::GetRecyclePool().ActiveSelf());

    Node* tips = Manager().Find(WindowType::TipsWindow)->GetRoot();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->Parent(), &UIRoot::GetNoticeStation());
    // The dim mask takes a tap meant for the window below.
    Node* ok = Probe(WindowType::NpcDetailWindow).GetRoot()->Find("Panel/OkBtn");
    // Asks what a tap at the lower window's button would meet. The path must lie inside the
    // message box, so the button underneath cannot be reached.
    Node* hit = Engine::Get().HitNode(ok->WorldPosition());
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(hit->Path().find("/noticestation/TipsWindow/"), std::string::npos) << hit->Path();

    Manager().OpenWindow(WindowType::ShareImgWin);
    EXPECT_EQ(Manager().Find(WindowType::ShareImgWin)->GetRoot()->Parent(),
              &UIRoot::GetNoticeStation());
}

TEST_F(WindowManagerTest, EveryButtonWithoutNSGetsOneClickSoundEvenWhenMadeInactive) {
    int sounds = 0;
    auto unregister = Game().RegisterEvent<PlaySoundEvent>([&](const PlaySoundEvent& e) {
        EXPECT_EQ(e.Type, SoundType::ClickSound);
        ++sounds;
    });
    ScopedLogCapture log;
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        Manager().OpenWindow(WindowType::NpcUnlockWindow);
        Run(0.6);
        Node* panel = Probe(WindowType::NpcUnlockWindow).GetRoot()->Find("Panel");
        // Counted before Later is activated, so a button beneath a node that starts inactive has
        // to be gathered when the window is built. The button ending in _NS is in the count too,
        // though it makes no sound.
        EXPECT_EQ(Probe(WindowType::NpcUnlockWindow).Buttons(), 3u);
        panel->Find("Later")->SetActive(true);
        struct Tapped {
            const char* path;
            int sounds;
        };
        for (const auto& t :
             {Tapped{"OkBtn", 1}, Tapped{"CloseBtn_NS", 0}, Tapped{"Later/HiddenBtn", 1}}) {
            // The count starts anew for each tap, so a handler added twice on the second opening
            // would show as 2 instead of 1.
            sounds = 0;
            ASSERT_TRUE(Tap(panel->Find(t.path))) << t.path;
            EXPECT_EQ(sounds, t.sounds) << t.path;
        }
        // The resident window keeps its handlers: reopening must not add a second sound.
        Manager().CloseWindow(WindowType::NpcUnlockWindow);
    }
    EXPECT_TRUE(log.Contains("添加点击音"));
    unregister.UnRegister();
}

TEST_F(WindowManagerTest, AMissingTemplateOpensNothingAndIsTriedAgain) {
    ScopedLogCapture log;
    // A missing template still returns the window object; the failure shows in its null root and
    // in the log. Callers cannot take a non-null result as an opened window.
    BaseWindow* setting = Manager().OpenWindow(WindowType::SettingWindow);
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->GetRoot(), nullptr);
    EXPECT_FALSE(setting->IsVisible());
    EXPECT_TRUE(log.Contains("没有找到UI窗体:SettingWindow"));
    EXPECT_TRUE(log.Contains("未找到UI预制件SettingWindow"));
    // Without clearing, the message of the first attempt would satisfy the next check. An entry
    // after this point proves that the template was looked for again.
    log.Sink().Clear();
    Manager().OpenWindow(WindowType::SettingWindow);
    EXPECT_TRUE(log.Contains("未找到UI预制件SettingWindow"));
    Manager().CloseWindow(WindowType::SettingWindow);

    // A number outside the registered types gives null rather than a window without a root, and
    // the log names the number.
    EXPECT_EQ(Manager().OpenWindow(static_cast<WindowType>(99)), nullptr);
    EXPECT_TRUE(log.Contains("Open Error:99"));
    Manager().CloseWindow(static_cast<WindowType>(99));
    EXPECT_TRUE(log.Contains("Close LogWarning:99"));
}

TEST_F(WindowManagerTest, ShareImgWinAnswersForTheMessageBoxType) {
    // GetWindow and Find differ for this type: GetWindow answers with the ShareImgWin object,
    // while Find returns the message box itself. Asking GetWindow for a TipsWindow therefore gives
    // null, as the object behind ShareImgWin is a probe here.
    EXPECT_EQ(Manager().GetWindow<BaseWindow>(WindowType::TipsWindow),
              Manager().Find(WindowType::ShareImgWin));
    EXPECT_EQ(Manager().GetWindow<TipsWindow>(WindowType::TipsWindow), nullptr);
    EXPECT_NE(dynamic_cast<TipsWindow*>(Manager().Find(WindowType::TipsWindow)), nullptr);
}

TEST_F(WindowManagerTest, ConfirmRunsTheCallbackOnceAndClosesTheBox) {
    struct Case {
        const char* name;
        bool withCallback;
        bool callbackShowsAnother;
        bool openAfter;
    };
    const Case cases[] = {
        {"no callback", false, false, false},
        {"a callback that leaves the box open", true, false, false},
        {"a callback that shows a new message", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        // Left empty in the first case, so ShowTips has to accept an empty function and the
        // confirm button has to work without one.
        std::function<void()> action;
        if (c.withCallback)
            action = [&, another = c.callbackShowsAnother] {
                ++runs;
                // Shows a message from inside the confirm handler. The box must not be closed
                // after the callback has filled it again, or the new message would be lost.
                if (another) Manager().ShowTips("再次提示", "换一条消息");
            };
        Manager().ShowTips("提示", "体力不足", action);
        Run(0.6);
        auto* tips = dynamic_cast<TipsWindow*>(Manager().Find(WindowType::TipsWindow));
        Node* root = tips->GetRoot();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->Find("Panel/Title")->GetComponent<Label>()->Text(), "提示");
        EXPECT_EQ(root->Find("Panel/Msg")->GetComponentInChildren<Label>()->Text(), "体力不足");
        ASSERT_TRUE(Tap(root->Find("Panel/EnterBtn")));
        EXPECT_EQ(runs, c.withCallback ? 1 : 0);
        EXPECT_EQ(tips->IsVisible(), c.openAfter);
        if (c.openAfter) {
            EXPECT_EQ(tips->GetRoot()->Find("Panel/Title")->GetComponent<Label>()->Text(),
                      "再次提示");
            // The second message came without a callback, so this tap closes the box and runs
            // stays at 1. A first callback left in place would raise it to 2 and open the box
            // again.
            ASSERT_TRUE(Tap(tips->GetRoot()->Find("Panel/EnterBtn")));
            EXPECT_FALSE(tips->IsVisible());
            EXPECT_EQ(runs, 1);
        }
    }
}

TEST_F(WindowManagerTest, ScriptCommandsOpenCheckAndReachIntoWindows) {
    WindowScriptCommands::Register();
    // Each call runs its text in a new PlayScript and hands back the exit code, with the error
    // output in err. The engine and the windows are shared, so a window opened by one script is
    // still open for the next.
    auto run = [](const std::string& text, std::string& err) {
        std::ostringstream out, errs;
        PlayScript script(PlayScript::Options{});
        const int code = script.RunText(text, "t.script", out, errs);
        err = errs.str();
        return code;
    };
    std::string err;
    // The waits matter: the box is tapped after its entrance, and ChapterWindow counts as not open
    // until 0.6 s have taken the cover past the switch.
    EXPECT_EQ(run("show-tips 标题|一条消息\n"
                  "wait 0.6\n"
                  "expect-window TipsWindow\n"
                  "expect-text TipsWindow/Panel/Msg 一条消息\n"
                  "tap TipsWindow/Panel/EnterBtn\n"
                  "expect-no-window TipsWindow\n"
                  "open-window ChapterWindow\n"
                  "expect-no-window ChapterWindow\n"
                  "wait 0.6\n"
                  "expect-window ChapterWindow\n"
                  "close-window ChapterWindow\n"
                  "expect-no-window ChapterWindow\n",
                  err),
              0)
        << err;

    struct Case {
        const char* script;
        const char* message;
    };
    // Each script fails at its last line, and the message must name what was expected or missing.
    // ChapterWindow is checked with no wait, so it is found behind its cover, a state reported
    // apart from a closed window.
    const Case cases[] = {
        {"tap TipsWindow/Panel/EnterBtn\n", "window TipsWindow is not open"},
        {"show-tips a|b\nwait 0.6\ntap TipsWindow/Panel/Nope\n",
         "no node \"Panel/Nope\" in window TipsWindow"},
        {"open-window Nope\n", "expected a window type, found \"Nope\""},
        {"open-window SettingWindow\n",
         "expected window SettingWindow to open, found no template for it"},
        {"open-window ChapterWindow\nexpect-window ChapterWindow\n",
         "expected window ChapterWindow open, found it still behind its cover"},
        {"show-tips no bar\n", "expected TITLE|MESSAGE"},
    };
    for (const auto& c : cases) {
        // The cases leave things behind, such as an open message box or a cover on its way. Hiding
        // the windows and letting 1.2 s pass gives the next script a clear start.
        Manager().HideAllWindow(ScenesType::Lobby, true);
        Run(1.2);
        EXPECT_EQ(run(c.script, err), 1) << c.script;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace quistel
