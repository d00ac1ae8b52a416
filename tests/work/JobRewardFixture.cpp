/*
 * Puts the reward windows and rewarded videos on top of the job service fixture. SetUp lets the
 * base prepare the tables first, then swaps in the game's own templates and sets how the ad
 * network answers; TearDown ends with the base. Tests queue events or start the service, step
 * frames, and read or tap window nodes.
 */
#include "work/JobRewardFixture.h"

#include <memory>

#include "ads/AdVideoScreen.h"
#include "ads/RewardedAdController.h"
#include "config/LoadingGameConf.h"
#include "core/OtherDataManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/Template.h"
#include "engine/widgets/VerticalLayout.h"
#include "house/IBagSystem.h"
#include "platform/AdNetwork.h"
#include "platform/AppEnvironment.h"
#include "ui/BaseWindow.h"
#include "ui/UIRoot.h"
#include "ui/WindowFactory.h"
#include "work/WorkRewardWindows.h"

namespace quistel::test {

void JobRewardFixture::SetUp() {
    AdNetwork::Reset();
    JobServiceFixture::SetUp();
    // This has to follow the base SetUp, which points "ui" at the bare test templates; clearing
    // the cache keeps a template read from there from being reused.
    ResourceLoader::Get().SetGroupDir("ui", QUISTEL_SOURCE_RESOURCES "/ui");
    Template::ClearCache();
    RegisterWorkRewardWindows();
    FreshEngine();
    auto& settings = AppEnvironment::Get().settings;
    settings.Set("/ads/mode", "fill");
    settings.Set("/ads/loadSeconds", 1);
    settings.Set("/ads/fillSeconds", static_cast<int>(kVideoSeconds));
    OtherDataManager::Instance().HotSwitch = true;
}

void JobRewardFixture::TearDown() {
    // Empty registrations replace the three windows' creators, so none outlives the test.
    for (WindowType type : {WindowType::JobEvtWindow, WindowType::JobOffLineWindow, WindowType::HangWindow})
        WindowFactory::Register(type, {});
    Engine::Reset();
    AdNetwork::Reset();
    JobServiceFixture::TearDown();
}

void JobRewardFixture::FreshEngine(bool laidOut) {
    ResetEngine();
    AdNetwork::Reset();
    book_->anchorMin = book_->anchorMax = book_->pivot = {0, 1};
    book_->position = {0, -160};
    book_->size = {84, 632};
    if (!laidOut) return;
    auto* column = book_->AddComponent<VerticalLayout>();
    column->spacing = 40;
    column->childAlignH = HAlign::Center;
}

void JobRewardFixture::StartOffering(const std::vector<EventCfg>& events) {
    auto& table = LoadingGameConf::Instance().EventCfgDic;
    for (const EventCfg& event : events) {
        // The table key is 1000 + Event_ID, so event 7 sits at 1007, while the showed list holds
        // the plain 7. Offering an event twice replaces its row.
        table.insert_or_assign(1000 + event.Event_ID, std::make_shared<EventCfg>(event));
        Work().JobEvtShowed().push_back(event.Event_ID);
    }
    // The list must be filled before the service starts, since its set-up puts the listed events
    // on the buttons.
    Work().SaveJobEvtShowed();
    StartService();
}

void JobRewardFixture::LoadVideos() {
    // Asking for the instance creates the controller; 1.2 seconds of frames then cover the
    // one-second load.
    RewardedAdController::Instance();
    Run(1.2);
}

Node* JobRewardFixture::Part(BaseWindow& window, const char* path) {
    Node* root = window.GetRoot();
    return root != nullptr ? root->Find(path) : nullptr;
}

bool JobRewardFixture::Tap(BaseWindow& window, const char* name) {
    Node* root = window.GetRoot();
    Node* node = root != nullptr ? root->FindDeep(name) : nullptr;
    // False means either that no such node exists or that the tap was not taken.
    return node != nullptr && Engine::Get().TapNode(*node);
}

bool JobRewardFixture::VideoPlaying() {
    Node* overlay = UIRoot::GetNoticeStation().Find(AdVideoScreen::kOverlayTemplate);
    return overlay != nullptr && overlay->ActiveInHierarchy();
}

int JobRewardFixture::Goods(int item) { return Game().GetSystem<IBagSystem>()->GetGoodsCount(item); }

EventCfg EventRow(int id, int item, int count, int adSupport) {
    EventCfg row;
    row.Event_ID = id;
    row.Event_Name = "事件" + std::to_string(id);
    row.Event_Desc = "一段说明。";
    row.Event_Reward = std::to_string(item) + "|" + std::to_string(count);
    row.AD_Support = adSupport;
    row.Event_Icon = "evt_icon_gift";
    row.Bg_Icon = "job_bg_2";
    return row;
}

}  // namespace quistel::test
