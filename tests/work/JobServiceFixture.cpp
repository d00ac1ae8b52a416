#include "work/JobServiceFixture.h"

#include <string>

#include "config/CsvController.h"
#include "config/LoadingGameConf.h"
#include "core/Constant.h"
#include "core/EventMsg.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/Template.h"
#include "progress/TheGameUtils.h"
#include "work/JobEvtBtnSc.h"

namespace quistel::test {

namespace {
constexpr double kFrame = 1.0 / 60;
}  // namespace

void JobServiceFixture::SetUp() {
    Engine::Reset();
    GameFixture::SetUp();
    auto& resources = ResourceLoader::Get();
    resources.SetGroupDir("textasset", QUISTEL_TEST_FIXTURES "/work");
    resources.SetGroupDir("ui", QUISTEL_TEST_FIXTURES "/work/ui");
    Template::ClearCache();
    auto& conf = LoadingGameConf::Instance();
    conf.jobConfgDictionary = CsvController::LoadCsvData<JobConfig>("job", false, false);
    conf.EventCfgDic = CsvController::LoadCsvData<EventCfg>("event", false, false);
    // Only the two tables above come from the work directory; text assets read from here on come
    // from the player's.
    resources.SetGroupDir("textasset", QUISTEL_TEST_FIXTURES "/player");
    // With these a payment falls every 3 seconds and an event is drawn on every second one.
    TheGameUtils::Work_Rate = 3;
    TheGameUtils::Random_Event_Rate = 2;
    TheGameUtils::Max_Event_Limit = 3;
    TheGameUtils::Daily_Event_Limit = 10;
    TheGameUtils::Event_Open_Level = 1;
    ResetEngine();
    onBook_ = [this](const EventMsgPtr& msg) {
        // Reads book_ when asked, so the panel of the latest ResetEngine is handed out.
        if (msg != nullptr) msg->SetData("winBook", book_.get());
    };
    EventManager::AddListener(Constant::EventName::GetBookTrans, onBook_);
}

void JobServiceFixture::TearDown() {
    // The callback captures this fixture, so it goes before the panel does.
    EventManager::RemoveListener(Constant::EventName::GetBookTrans, onBook_);
    Engine::Reset();
    book_.reset();
    Template::ClearCache();
    auto& conf = LoadingGameConf::Instance();
    conf.jobConfgDictionary.clear();
    conf.EventCfgDic.clear();
    TheGameUtils::ResetToDefaults();
    GameFixture::TearDown();
}

void JobServiceFixture::ResetEngine() {
    Engine::Reset();
    book_ = Engine::MakeScreenNode("Book");
    Engine::Get().SceneRoot().AddChild(book_);
}

JobSgltSc& JobServiceFixture::StartService() {
    auto& service = JobSgltSc::Instance();
    Engine::Get().Step(kFrame);
    return service;
}

void JobServiceFixture::Run(double seconds) {
    // Rounds to the nearest frame: 0.15 seconds is 9 frames.
    const auto frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) Engine::Get().Step(kFrame);
}

void JobServiceFixture::LeftAgo(std::optional<std::int64_t> seconds) {
    // At clock 1000000, 7200 gives "992800"; a negative value puts the exit in the future.
    Player().SetLastTime(seconds ? std::to_string(env_.Clock().UnixSeconds() - *seconds) : std::string());
    Work().OfflinePaidTo().SetValue(0);
}

std::vector<int> JobServiceFixture::Buttons() const {
    std::vector<int> shown;
    // Hidden and empty buttons stay in the list as 0, so positions can be compared.
    for (const JobEvtBtnSc* button : JobSgltSc::Instance().evtBtnList)
        shown.push_back(!button->IsHiding() && button->Event() != nullptr ? button->Event()->Event_ID : 0);
    return shown;
}

}  // namespace quistel::test
