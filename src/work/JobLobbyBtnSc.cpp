/*
 * Draws the current job on the lobby button and keeps an animated figure of its career there.
 * Start, UpdateView and AddSalary go through Bind, which does its set-up once: it takes over the
 * placeholder's layout, puts up the first figure and listens for UpdateProfessionPhotoEvent, which
 * leads to UpdateView. A figure is replaced by RemoveFigure followed by PutUpFigure, and the end
 * of each clip starts the next through PlayRandom. live_ points at the button constructed last,
 * until that one is destroyed.
 */
#include "work/JobLobbyBtnSc.h"

#include <vector>

#include <fmt/format.h>

#include "core/QuistelGame.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Template.h"
#include "engine/TweenManager.h"
#include "engine/widgets/Label.h"
#include "platform/Log.h"
#include "work/IWorkModel.h"
#include "work/JobSgltSc.h"
#include "work/UpdateProfessionPhotoEvent.h"

namespace quistel {

namespace {

// The careers in the order of their figures, from s1.
constexpr std::array<const char*, 11> kCareers = {"自由职业", "街头艺人", "街头跑腿", "酒吧驻场",
                                                  "工厂工人", "直播艺人", "职场文员", "IT精英",
                                                  "霸道总裁", "当红巨星", "网络红人"};

int NowWorkId() {
    auto* work = QuistelGame::Interface().GetModel<IWorkModel>();
    return work != nullptr ? work->NowWorkID().Value() : 0;
}

const JobConfigSon* CurrentJob() { return JobSgltSc::Instance().FindJob(NowWorkId()); }

void SetText(Node& root, const char* name, const std::string& text) {
    if (Node* node = root.FindDeep(name))
        if (auto* label = node->GetComponent<Label>()) label->SetText(text);
}

}  // namespace

JobLobbyBtnSc* JobLobbyBtnSc::Live() { return live_; }

int JobLobbyBtnSc::FigureNumber(const std::string& jobDesc) {
    // The position in kCareers plus one is the number, so "街头跑腿", third in the list, gives 3 and
    // the template "s3"; reordering the list would give careers the wrong figures.
    for (std::size_t i = 0; i < kCareers.size(); ++i)
        if (jobDesc == kCareers[i]) return static_cast<int>(i) + 1;
    return 0;
}

JobLobbyBtnSc::JobLobbyBtnSc() { live_ = this; }

JobLobbyBtnSc::~JobLobbyBtnSc() {
    jobChanged_.UnRegister();
    // A newer button may have taken live_ already, so it is cleared only while it still points
    // here.
    if (live_ == this) live_ = nullptr;
}

void JobLobbyBtnSc::OnDestroy() {
    jobChanged_.UnRegister();
    rise_.Kill();
    if (live_ == this) live_ = nullptr;
}

void JobLobbyBtnSc::Start() { Bind(); }

void JobLobbyBtnSc::Bind() {
    if (bound_) return;
    // Set before the work below, since the UpdateView at the end calls Bind again and the two
    // would otherwise recurse without end.
    bound_ = true;
    Node& button = GetNode();
    aniTxt_ = button.Find("AniTxt");
    if (aniTxt_ == nullptr) Log::Get().error("工作按钮缺少节点 AniTxt");
    if (Node* placeholder = button.Find(kPlaceholder)) {
        // The layout is copied out before the placeholder goes; without a placeholder figurePlace_
        // keeps its defaults, centred and 120 by 140.
        figurePlace_ = {placeholder->anchorMin, placeholder->anchorMax, placeholder->pivot, placeholder->position,
                        placeholder->size};
        placeholder->Destroy();
    }
    preWorkId = NowWorkId();
    const JobConfigSon* job = CurrentJob();
    PutUpFigure(job != nullptr ? job->Job_Desc : std::string());
    if (aniTxt_ != nullptr) aniTxt_->opacity = 0;
    // Every change of job ends with this notice, also the set-up's mend of a lost job.
    if (QuistelGame::Exists())
        jobChanged_ = QuistelGame::Interface().RegisterEvent<UpdateProfessionPhotoEvent>(
            [this](const UpdateProfessionPhotoEvent&) { UpdateView(); });
    UpdateView();
}

void JobLobbyBtnSc::UpdateView() {
    Bind();
    Node& button = GetNode();
    const JobConfigSon* job = CurrentJob();
    if (job == nullptr) {
        for (const char* name : {"NameTxt", "LvlTxt", "SalaryTxt"}) SetText(button, name, "");
        return;
    }
    SetText(button, "NameTxt", job->Job_Desc);
    SetText(button, "LvlTxt", fmt::format("Lv.{}", job->Job_LV));
    SetText(button, "SalaryTxt", fmt::format("{}/天", job->Job_Salary));
    // A new level in the same career changes just the texts. The second test tries again when no
    // figure is standing, for instance because its template could not be made.
    if (job->Job_Desc != figureCareer_ || Figure() == nullptr) {
        RemoveFigure();
        PutUpFigure(job->Job_Desc);
    }
}

void JobLobbyBtnSc::AddSalary(int money) {
    Bind();
    if (aniTxt_ == nullptr) return;
    if (auto* label = aniTxt_->GetComponent<Label>()) label->SetText(fmt::format("金币+{}\n工作经验+1", money));
    // The old run is killed before position and opacity are reset, or it would go on moving the
    // same text. The new one climbs 65 in 1.5 s and fades in another 0.5 s.
    rise_.Kill();
    auto& tweens = Engine::Get().Service<TweenManager>();
    aniTxt_->position = {0, 0};
    aniTxt_->opacity = 1;
    rise_ = tweens.Sequence(aniTxt_)
                .Append(tweens.MoveY(*aniTxt_, kRise, kRiseSeconds))
                .Append(tweens.Fade(*aniTxt_, 0, kFadeSeconds));
}

Node* JobLobbyBtnSc::Figure() const {
    auto figure = figure_.lock();
    // A node can be marked destroyed while something still holds it, so a successful lock alone
    // does not prove that the figure stands.
    return figure && !figure->IsDestroyed() ? figure.get() : nullptr;
}

void JobLobbyBtnSc::PutUpFigure(const std::string& jobDesc) {
    figureCareer_ = jobDesc;
    preWorkId = NowWorkId();
    auto made = Template::Instantiate(kFigurePrefix + std::to_string(FigureNumber(jobDesc)));
    if (!made) return;
    made->anchorMin = figurePlace_.anchorMin;
    made->anchorMax = figurePlace_.anchorMax;
    made->pivot = figurePlace_.pivot;
    made->position = figurePlace_.position;
    made->size = figurePlace_.size;
    Node* figure = GetNode().AddChild(std::move(made));
    figure_ = figure->SharedFromThis();
    if (aniTxt_ != nullptr) aniTxt_->SetAsLastSibling();
    currSG = figure->GetComponentInChildren<SkeletonAnimation>();
    if (currSG == nullptr) {
        Log::Get().error("工作形象 {} 没有骨骼动画", figure->Name());
        return;
    }
    currSG->onComplete = [this](SkeletonAnimation::TrackEntry&) { PlayRandom(); };
    PlayRandom();
}

void JobLobbyBtnSc::RemoveFigure() {
    if (currSG != nullptr) {
        // The callback goes first, so that clearing the tracks cannot start another clip on a
        // figure about to be destroyed.
        currSG->onComplete = nullptr;
        currSG->ClearTracks();
        currSG = nullptr;
    }
    currAni.clear();
    if (Node* figure = Figure()) figure->Destroy();
    figure_.reset();
}

void JobLobbyBtnSc::PlayRandom() {
    if (currSG == nullptr) return;
    std::vector<const char*> clips;
    for (const char* name : ANI_NAMES)
        if (currSG->FindClip(name) != nullptr) clips.push_back(name);
    // With no clips the upper bound size() - 1 below would wrap round to a huge index.
    if (clips.empty()) return;
    std::uniform_int_distribution<std::size_t> pick(0, clips.size() - 1);
    currAni = clips[pick(random_)];
    // Played without looping; its end calls onComplete, which comes back here for the next pick,
    // possibly the same clip again.
    currSG->SetAnimation(0, currAni, false);
}

}  // namespace quistel
