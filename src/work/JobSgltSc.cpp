#include "work/JobSgltSc.h"

#include <algorithm>
#include <any>
#include <charconv>
#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "config/CompoundCellError.h"
#include "config/LoadingGameConf.h"
#include "core/Constant.h"
#include "core/EventManager.h"
#include "core/EventMsg.h"
#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "engine/Template.h"
#include "house/IBuffModel.h"
#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "progress/TheGameUtils.h"
#include "save/NetStatus.h"
#include "save/SaveDataCommand.h"
#include "ui/WindowFactory.h"
#include "ui/WindowManager.h"
#include "work/IWorkModel.h"
#include "work/JobEvtBtnSc.h"
#include "work/JobLobbyBtnSc.h"
#include "work/JobOffLineWindow.h"
#include "work/JobPageSc.h"
#include "work/UpdateProfessionPhotoCommand.h"
#include "work/WorkModel.h"

namespace quistel {

namespace {

// The lobby answers GetBookTrans with its book panel under this key.
constexpr const char* kBookKey = "winBook";
constexpr const char* kEvtBtnTemplate = "JobEvtBtn";
constexpr double kFirstTick = 1;
constexpr double kTickPeriod = 3;
constexpr double kOfferDelay = 0.06;

std::int64_t NowUnix() { return AppEnvironment::Get().clock->UnixSeconds(); }

// The last exit time, or nothing when there is none or it cannot be read.
std::optional<std::int64_t> LastExit(const IPlayerBaseSystem& player) {
    const std::string text = player.GetLastTime();
    if (text.empty()) return std::nullopt;
    std::int64_t last = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), last);
    if (ec != std::errc() || end != text.data() + text.size()) {
        Log::Get().warn("上次退出时间无法读取: \"{}\"，不计离线收益", text);
        return std::nullopt;
    }
    return last;
}

// Where the time away began: the last exit, or the time up to which it was offered already
// when that is later (a start or a return offered it, and the game ended before a save moved
// the exit time on).
std::optional<std::int64_t> AwaySince(const IPlayerBaseSystem& player, IWorkModel& work) {
    const auto last = LastExit(player);
    if (!last) return std::nullopt;
    return std::max(*last, work.OfflinePaidTo().Value());
}

bool Contains(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

}  // namespace

void JobSgltSc::Start() {
    // Made while the window is in the background, it missed the pause notice.
    if (Engine::Get().Paused()) OnApplicationPause(true);
    initData();
}

void JobSgltSc::OnDestroy() {
    evtBtnList.clear();
    buttonNodes_.clear();
    winBook = nullptr;
    MonoSingleton<JobSgltSc>::OnDestroy();
}

void JobSgltSc::OnApplicationPause(bool paused) {
    if (paused) {
        if (!paused_) pausedAt_ = NowUnix();
        paused_ = true;
        return;
    }
    if (!paused_) return;
    paused_ = false;
    // The ticks rested while away: the time away is paid once, as the offline offer.
    if (inited_) OfferOffline(NowUnix() - pausedAt_);
}

void JobSgltSc::initData() {
    IPlayerBaseSystem* player = Player();
    IWorkModel* work = Work();
    if (player == nullptr || work == nullptr) {
        Log::Get().error("工作服务缺少玩家或工作数据，不发工资");
        return;
    }
    BuildTables();
    RestoreCurrentJob();
    MakeEventButtons();
    // An event the table no longer has would hold a place on offer for ever.
    const auto unknown = std::erase_if(work->JobEvtShowed(), [this](int id) {
        if (EventCfgSonDic.contains(id)) return false;
        Log::Get().error("待领取的工作事件 {} 在事件表中没有记录，不再提供", id);
        return true;
    });
    if (unknown > 0) work->SaveJobEvtShowed();
    // Events still offered from the last run come back in the order they appeared.
    for (int id : std::vector<int>(work->JobEvtShowed())) ShowOnFreeButton(id);
    if (TheGameUtils::JumpDay(*player)) work->DailyJobEvtTimes().SetValue(0);
    if (const auto since = AwaySince(*player, *work)) OfferOffline(NowUnix() - *since);
    QuistelGame::Interface().SendCommand(UpdateProfessionPhotoCommand());
    inited_ = true;
    tickTask_ = Engine::Get().GetScheduler().Every(kTickPeriod, [this] { repeatAction(); }, &GetNode(), kFirstTick);
}

void JobSgltSc::BuildTables() {
    JobDicById.clear();
    FirstIdsPerType.clear();
    EventCfgSonDic.clear();
    const auto& conf = LoadingGameConf::Instance();
    for (const auto& [row, record] : conf.GetJobConfigDict()) {
        if (!record) continue;
        CompoundCellError error;
        auto job = JobConfigSon::TryFrom(*record, &error);
        if (!job) {
            // The player may hold this job: it keeps paying, with no requirements or events.
            Log::Get().error("工作表第 {} 行（Job_ID {}）的 {} 无法读取: {}", row, record->Job_ID, error.field,
                             error.message);
            job.emplace();
            static_cast<JobConfig&>(*job) = *record;
        }
        if (job->Job_LV == 1) FirstIdsPerType.insert_or_assign(job->Job_ID, *job);
        JobDicById.insert_or_assign(job->Job_ID, std::move(*job));
    }
    for (const auto& [row, record] : conf.EventCfgDic) {
        if (!record) continue;
        CompoundCellError error;
        auto event = EventCfgSon::TryFrom(*record, &error);
        if (!event) {
            Log::Get().error("事件表第 {} 行（Event_ID {}）的 {} 无法读取: {}", row, record->Event_ID, error.field,
                             error.message);
            continue;
        }
        EventCfgSonDic.insert_or_assign(event->Event_ID, std::move(*event));
    }
}

const OrderedMap<int, JobConfigSon>& JobSgltSc::Jobs() const {
    // Read before set-up (a level passed with no lobby yet): the tables are built on demand.
    if (JobDicById.empty()) const_cast<JobSgltSc*>(this)->BuildTables();
    return JobDicById;
}

IWorkModel* JobSgltSc::Work() const {
    return QuistelGame::Exists() ? QuistelGame::Interface().GetModel<IWorkModel>() : nullptr;
}

IPlayerBaseSystem* JobSgltSc::Player() const {
    return QuistelGame::Exists() ? QuistelGame::Interface().GetSystem<IPlayerBaseSystem>() : nullptr;
}

void JobSgltSc::RestoreCurrentJob() {
    IWorkModel& work = *Work();
    auto& nowWork = work.NowWorkID();
    if (FindJob(nowWork.Value()) == nullptr) {
        int fallback = WorkModel::kStartingJob;
        if (FindJob(fallback) == nullptr && !FirstIdsPerType.empty()) fallback = FirstIdsPerType.entry(0).first;
        Log::Get().error("当前工作 {} 在工作表中没有记录，改为工作 {}", nowWork.Value(), fallback);
        if (FindJob(fallback) != nullptr) nowWork.SetValue(fallback);
    }
    auto& dic = work.JobExpDic();
    const std::string key = std::to_string(nowWork.Value());
    if (dic.contains(key)) return;
    // A save with the job and its line's experience from either side of a promotion: the
    // line's entry moves to the current job with its experience, as a promotion moves it.
    const JobConfigSon* now = FindJob(nowWork.Value());
    const auto sameLine = std::find_if(dic.begin(), dic.end(), [&](const auto& entry) {
        int id = 0;
        const std::string& text = entry.first;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
        const JobConfigSon* job = ec == std::errc() && end == text.data() + text.size() ? FindJob(id) : nullptr;
        return now != nullptr && job != nullptr && job->Job_Desc == now->Job_Desc;
    });
    JobExpDicType mended;
    for (const auto& [held, exp] : dic) {
        if (sameLine != dic.end() && held == sameLine->first) {
            Log::Get().error("工作经验记在 {} 下，当前工作是 {}，经验 {} 移到当前工作", held, key, exp);
            mended.insert(key, exp);
        } else {
            mended.insert(held, exp);
        }
    }
    if (sameLine == dic.end()) {
        if (!dic.empty()) Log::Get().error("工作经验中没有当前工作 {}，从 0 记起", key);
        mended.insert(key, 0);
    }
    dic = std::move(mended);
    work.SaveJobExpDic();
}

void JobSgltSc::MakeEventButtons() {
    evtBtnList.clear();
    buttonNodes_.clear();
    winBook = nullptr;
    auto msg = std::make_shared<EventMsg>();
    EventManager::SendMessage(Constant::EventName::GetBookTrans, msg);
    if (const std::any* book = msg->GetData(kBookKey)) {
        if (auto* node = std::any_cast<Node*>(book)) winBook = *node;
    }
    if (winBook == nullptr) {
        Log::Get().warn("大厅没有给出事件栏，工作事件不会出现");
        return;
    }
    book_ = winBook->SharedFromThis();
    for (int i = 0; i < kEventButtonCount; ++i) {
        auto made = Template::Instantiate(kEvtBtnTemplate);
        if (!made) {
            Log::Get().error("缺少事件按钮模板 {}，工作事件不会出现", kEvtBtnTemplate);
            evtBtnList.clear();
            buttonNodes_.clear();
            return;
        }
        // Numbered, so a path names each button of the column (JobEvtBtn1 is the top one).
        made->SetName(std::string(kEvtBtnTemplate) + std::to_string(i + 1));
        Node* node = winBook->AddChild(std::move(made));
        auto* button = node->GetComponent<JobEvtBtnSc>();
        if (button == nullptr) button = node->AddComponent<JobEvtBtnSc>();
        button->hide();
        evtBtnList.push_back(button);
        buttonNodes_.push_back(node->SharedFromThis());
    }
}

bool JobSgltSc::ButtonsAlive() {
    if (book_.expired()) winBook = nullptr;
    const bool alive = std::all_of(buttonNodes_.begin(), buttonNodes_.end(), [](const std::weak_ptr<Node>& n) {
        auto node = n.lock();
        return node && !node->IsDestroyed();
    });
    if (!alive) {
        evtBtnList.clear();
        buttonNodes_.clear();
    }
    return !evtBtnList.empty();
}

JobEvtBtnSc* JobSgltSc::FreeButton() {
    if (!ButtonsAlive()) return nullptr;
    for (JobEvtBtnSc* button : evtBtnList)
        if (button->IsHiding()) return button;
    return nullptr;
}

bool JobSgltSc::ShowOnFreeButton(int id) {
    const EventCfgSon* event = EventCfgSonDic.find(id);
    if (event == nullptr) {
        Log::Get().error("工作事件 {} 在事件表中没有记录", id);
        return false;
    }
    JobEvtBtnSc* button = FreeButton();
    IWorkModel* work = Work();
    if (button == nullptr || work == nullptr) return false;
    auto& showed = work->JobEvtShowed();
    if (!Contains(showed, id)) {
        showed.push_back(id);
        work->SaveJobEvtShowed();
    }
    // Only an event that reaches the screen is used up.
    if (event->Is_Unique == 1 && !Contains(work->UniqueEvtIds(), id)) {
        work->UniqueEvtIds().push_back(id);
        work->SaveUniqueEvtIds();
    }
    button->show(*event);
    return true;
}

bool JobSgltSc::OfferEvent(int id) {
    IWorkModel* work = Work();
    if (work == nullptr || Contains(work->JobEvtShowed(), id)) return false;
    return ShowOnFreeButton(id);
}

void JobSgltSc::repeatAction() {
    IWorkModel* work = Work();
    IPlayerBaseSystem* player = Player();
    if (paused_ || work == nullptr || player == nullptr) return;
    randomEvt();
    const int pay = static_cast<int>(std::clamp<std::int64_t>(TotalSalaryFor(TheGameUtils::Work_Rate), 0, INT_MAX));
    if (pay > 0) player->AddMoney(pay, false);
    CurrentExp() += 1;
    work->SaveJobExpDic();
    checkJobLevelUp();
    if (JobPageSc::Ins != nullptr) JobPageSc::Ins->UpdateView();
    if (JobLobbyBtnSc* lobbyBtn = JobLobbyBtnSc::Live()) lobbyBtn->AddSalary(pay);
}

int& JobSgltSc::CurrentExp() {
    auto& dic = Work()->JobExpDic();
    const std::string key = std::to_string(Work()->NowWorkID().Value());
    if (int* exp = dic.find(key)) return *exp;
    Log::Get().error("工作经验中没有当前工作 {}，从 0 记起", key);
    dic.insert(key, 0);
    return *dic.find(key);
}

void JobSgltSc::checkJobLevelUp() {
    IWorkModel& work = *Work();
    auto& nowWork = work.NowWorkID();
    const JobConfigSon* cur = FindJob(nowWork.Value());
    if (cur == nullptr) {
        if (reportedMissingJob_ != nowWork.Value())
            Log::Get().error("当前工作 {} 在工作表中没有记录，无法晋升", nowWork.Value());
        reportedMissingJob_ = nowWork.Value();
        return;
    }
    int& exp = CurrentExp();
    if (cur->Next_ID == 0) {
        // The last job of a line: its experience stops at the job's own requirement.
        exp = std::min(exp, cur->Job_Req_Exp);
        work.SaveJobExpDic();
        return;
    }
    const JobConfigSon* next = FindJob(cur->Next_ID);
    if (next == nullptr) {
        if (reportedMissingJob_ != cur->Next_ID)
            Log::Get().error("工作 {} 的下一级 {} 在工作表中没有记录，无法晋升", cur->Job_ID, cur->Next_ID);
        reportedMissingJob_ = cur->Next_ID;
        return;
    }
    if (exp < next->Job_Req_Exp) return;
    // The line keeps its place and its experience under the new job's key.
    const std::string from = std::to_string(cur->Job_ID);
    const std::string to = std::to_string(next->Job_ID);
    JobExpDicType renamed;
    for (const auto& [key, value] : work.JobExpDic()) {
        if (key == to) continue;
        renamed.insert(key == from ? to : key, value);
    }
    work.JobExpDic() = std::move(renamed);
    work.SaveJobExpDic();
    Log::Get().info("晋升: {} → {}", cur->Job_ID, next->Job_ID);
    nowWork.SetValue(next->Job_ID);
    if (next->Next_ID == 0) CurrentExp() = next->Job_Req_Exp;
    work.SaveJobExpDic();
    if (JobLobbyBtnSc* lobbyBtn = JobLobbyBtnSc::Live()) lobbyBtn->UpdateView();
    QuistelGame::Interface().SendCommand(UpdateProfessionPhotoCommand());
}

void JobSgltSc::randomEvt() {
    IWorkModel& work = *Work();
    if (Player()->GetLevel() < TheGameUtils::Event_Open_Level) return;
    ++repeatI;
    auto& showed = work.JobEvtShowed();
    // Never more on offer than the book has buttons for, whatever the table allows.
    const auto limit = static_cast<std::size_t>(std::clamp(TheGameUtils::Max_Event_Limit, 0, kEventButtonCount));
    if (showed.size() >= limit || FreeButton() == nullptr) return;
    if (work.DailyJobEvtTimes().Value() >= TheGameUtils::Daily_Event_Limit ||
        repeatI < TheGameUtils::Random_Event_Rate)
        return;
    repeatI = 0;
    const JobConfigSon* cur = FindJob(work.NowWorkID().Value());
    if (cur == nullptr) return;
    const int id = cur->EventForDraw(draw_(rng_));
    if (id <= 0 || Contains(showed, id) || Contains(work.UniqueEvtIds(), id)) return;
    ShowOnFreeButton(id);
}

void JobSgltSc::OfferOffline(std::int64_t gapSeconds) {
    const JobConfigSon* job = Work() != nullptr ? FindJob(Work()->NowWorkID().Value()) : nullptr;
    const std::int64_t offer = OfflineOffer(job != nullptr ? job->Job_Salary : 0, gapSeconds);
    if (offer <= 0) return;
    RecordOfflineOffered();
    const int money = static_cast<int>(std::min<std::int64_t>(offer, INT_MAX));
    Log::Get().info("离线 {} 秒，离线收益 {}", gapSeconds, money);
    LastOfflineOffer = money;
    Engine::Get().GetScheduler().After(kOfferDelay, [this, money] { OpenOfflineWindow(money); }, &GetNode());
}

void JobSgltSc::RecordOfflineOffered() {
    IWorkModel* work = Work();
    if (work == nullptr) return;
    work->OfflinePaidTo().SetValue(NowUnix());
    // The mark goes to the disk at once, or a kill before the next save would offer the same
    // time again. It is saved once this frame's set-ups and pause handlers are done: stamina
    // and the day change read the exit time in them, and the save moves it on.
    Engine::Get().GetScheduler().NextFrame(
        [] {
            if (QuistelGame::DataRegistered())
                QuistelGame::Interface().SendCommand(SaveDataCommand(NetStatus::Offline));
        },
        &GetNode());
}

void JobSgltSc::OpenOfflineWindow(int money) {
    if (!WindowFactory::Has(WindowType::JobOffLineWindow)) {
        Log::Get().warn("离线收益窗口还没有，{} 金币的离线收益无处领取", money);
        return;
    }
    auto& windows = WindowManager::Instance();
    // Still open, the window holds an offer not yet taken: the new one joins it, or it is lost.
    const auto* open = windows.GetWindow<JobOffLineWindow>(WindowType::JobOffLineWindow);
    const bool pending = open != nullptr && open->IsVisible();
    offlineShown_ = pending ? static_cast<int>(std::min<std::int64_t>(std::int64_t{offlineShown_} + money, INT_MAX))
                            : money;
    auto* window = dynamic_cast<JobOffLineWindow*>(windows.OpenWindow(WindowType::JobOffLineWindow));
    if (window != nullptr) window->InitData(offlineShown_);
}

const JobConfigSon* JobSgltSc::FindJob(int id) const { return Jobs().find(id); }

float JobSgltSc::CurrJobSalaryPerSec() const {
    IWorkModel* work = Work();
    if (work == nullptr) return 0;
    const JobConfigSon* job = FindJob(work->NowWorkID().Value());
    return job != nullptr ? static_cast<float>(job->Job_Salary) / TOTAL_SEC_ONE_DAY_F : 0;
}

float JobSgltSc::GetCurrPerSecTotalSalary() const {
    const IBuffModel* buffs = QuistelGame::Exists() ? QuistelGame::Interface().GetModel<IBuffModel>() : nullptr;
    const int buff = buffs != nullptr ? buffs->GetBuffAddition(kSalaryBuff) : 0;
    return CurrJobSalaryPerSec() + static_cast<float>(buff) / TOTAL_SEC_ONE_DAY_F;
}

float JobSgltSc::getSalaryByTime(int deltaTime, int salary) {
    return static_cast<float>(salary) / TOTAL_SEC_ONE_DAY_F * static_cast<float>(deltaTime);
}

std::int64_t JobSgltSc::SalaryFor(std::int64_t goldPerDay, std::int64_t seconds) {
    constexpr std::int64_t kDay = 86400;
    // Whole gold per second first, so that a long time at a high salary stays in range.
    return goldPerDay / kDay * seconds + goldPerDay % kDay * seconds / kDay;
}

std::int64_t JobSgltSc::TotalSalaryPerDay() const {
    IWorkModel* work = Work();
    const JobConfigSon* job = work != nullptr ? FindJob(work->NowWorkID().Value()) : nullptr;
    const IBuffModel* buffs = QuistelGame::Exists() ? QuistelGame::Interface().GetModel<IBuffModel>() : nullptr;
    const std::int64_t salary = job != nullptr ? job->Job_Salary : 0;
    const std::int64_t buff = buffs != nullptr ? buffs->GetBuffAddition(kSalaryBuff) : 0;
    return salary + buff;
}

std::int64_t JobSgltSc::TotalSalaryFor(std::int64_t seconds) const { return SalaryFor(TotalSalaryPerDay(), seconds); }

int JobSgltSc::GetExp(int id) const {
    IWorkModel* work = Work();
    if (work == nullptr) return 0;
    const int* exp = work->JobExpDic().find(std::to_string(id));
    return exp != nullptr ? *exp : 0;
}

void JobSgltSc::CloseEvt(int id) {
    IWorkModel* work = Work();
    if (work == nullptr) return;
    auto& showed = work->JobEvtShowed();
    std::erase(showed, id);
    work->SaveJobEvtShowed();
    if (!ButtonsAlive()) return;
    for (JobEvtBtnSc* button : evtBtnList) {
        const EventCfgSon* shown = button->Event();
        if (!button->IsHiding() && shown != nullptr && shown->Event_ID == id) button->hide();
    }
    // An event that waited for a button (a save from a run with more on offer) takes the free one.
    for (int waiting : std::vector<int>(showed)) {
        const bool onScreen = std::any_of(evtBtnList.begin(), evtBtnList.end(), [waiting](JobEvtBtnSc* b) {
            return !b->IsHiding() && b->Event() != nullptr && b->Event()->Event_ID == waiting;
        });
        if (!onScreen && !ShowOnFreeButton(waiting)) break;
    }
}

void JobSgltSc::TryToRemoveOneType(int id) {
    const JobConfigSon* job = FindJob(id);
    if (job == nullptr) {
        Log::Get().error("工作 {} 在工作表中没有记录", id);
        return;
    }
    const std::string desc = job->Job_Desc;
    for (const auto& [firstId, first] : FirstIdsPerType) {
        if (first.Job_Desc == desc) {
            FirstIdsPerType.erase(firstId);
            return;
        }
    }
}

int JobSgltSc::OfflineCapSeconds() { return TheGameUtils::MAX_OFFLINE_GAP; }

std::int64_t JobSgltSc::OfflineOffer(int jobSalary, std::int64_t gapSeconds) {
    if (gapSeconds <= TheGameUtils::MIN_OFFLINE_GAP) return 0;
    const std::int64_t paid = std::clamp<std::int64_t>(gapSeconds, 0, std::max(OfflineCapSeconds(), 0));
    return SalaryFor(jobSalary, paid);
}

}  // namespace quistel
