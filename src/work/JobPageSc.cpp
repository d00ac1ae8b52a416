/*
 * Builds the cards of the job window once and repaints them afterwards. initPannel unlocks careers
 * the player now qualifies for, makes the cards of held careers, then those of locked ones, lays
 * them out and gives the whole block to the scroll list as its single row. The order matters: a
 * fresh unlock has to be in JobExpDic before the held cards are made, and the block's height has
 * to be known before the list loads.
 */
#include "work/JobPageSc.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>

#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/widgets/ScrollList.h"
#include "platform/Log.h"
#include "ui/CommonUI.h"
#include "work/IWorkModel.h"
#include "work/JobCellSc.h"
#include "work/JobSgltSc.h"
#include "work/JobUnlockCellSc.h"

namespace quistel {

namespace {

IWorkModel* WorkModel() { return QuistelGame::Interface().GetModel<IWorkModel>(); }

std::optional<int> JobIdOf(const std::string& key) {
    int id = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
    // The whole key must be a number: "12" gives 12, while "12a", an empty key and a number too
    // large for int give nothing.
    if (error != std::errc{} || end != key.data() + key.size()) return std::nullopt;
    return id;
}

// A copy of a card template under `parent`; an empty node of that name when the template is
// missing (the template code has logged why), so the page still holds its place.
Node* MakeUnder(Node& parent, const char* templateName) {
    auto made = Template::Instantiate(templateName);
    if (!made) made = Node::Create(templateName);
    return parent.AddChild(std::move(made));
}

// Named after its career, so that a play script finds the card.
std::string PlaceName(int id) {
    const JobConfigSon* job = JobSgltSc::Instance().FindJob(id);
    return job != nullptr ? job->Job_Desc : "Job" + std::to_string(id);
}

}  // namespace

JobPageSc::JobPageSc() { Ins = this; }

JobPageSc::~JobPageSc() {
    if (Ins == this) Ins = nullptr;
}

void JobPageSc::Start() {
    if (built_) return;
    built_ = true;
    initPannel();
}

void JobPageSc::OnDestroy() {
    if (Ins == this) Ins = nullptr;
}

void JobPageSc::initPannel() {
    Node* listNode = GetNode().Find(kListPath);
    auto* list = listNode != nullptr ? listNode->GetComponent<ScrollList>() : nullptr;
    if (list == nullptr) {
        Log::Get().error("工作界面缺少列表 {}", kListPath);
        return;
    }
    UnlockCareers();
    content = Node::Create(kCardsName);
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    AddHeldCards(*content);
    AddLockedCards(*content);
    LayOut(*content);
    list->SetDataSource({[] { return 1; }, [this](int) { return content->size.y; },
                         [this](ScrollList& l, int) { return l.GetCellView(kCardsName, [this] { return content; }); }});
    list->ReloadData();
    // Init painted each card before CurCellSc was set, so the ring of the current job appears with
    // this repaint.
    ChangeJob();
}

void JobPageSc::UnlockCareers() {
    IWorkModel* work = WorkModel();
    const auto* player = QuistelGame::Interface().GetSystem<IPlayerBaseSystem>();
    if (work == nullptr || player == nullptr) return;
    auto& service = JobSgltSc::Instance();
    const auto held = [&](const std::string& desc) {
        for (const auto& [key, exp] : work->JobExpDic()) {
            const auto id = JobIdOf(key);
            const JobConfigSon* job = id ? service.FindJob(*id) : nullptr;
            // Compared by career name, so holding a later job of a line also counts and its first
            // job is not added again.
            if (job != nullptr && job->Job_Desc == desc) return true;
        }
        return false;
    };
    for (const auto& [id, job] : service.JobDicById) {
        // Only jobs that ask for no experience can be unlocked here; EQ and IQ equal to the need
        // are enough.
        if (job.Job_Req_Exp != 0 || player->GetEq() < job.EQNeed || player->GetIq() < job.IQNeed) continue;
        if (held(job.Job_Desc)) continue;
        work->JobExpDic().insert(std::to_string(job.Job_ID), 0);
        work->SaveJobExpDic();
        CommonUI::Instance().ShowBannerTips(job.Job_Desc + kUnlockedSuffix);
    }
}

void JobPageSc::AddHeldCards(Node& cards) {
    IWorkModel* work = WorkModel();
    if (work == nullptr) return;
    auto& service = JobSgltSc::Instance();
    const int now = work->NowWorkID().Value();
    for (const auto& [key, exp] : work->JobExpDic()) {
        const auto id = JobIdOf(key);
        if (!id) {
            Log::Get().error("工作经验里有读不懂的工作 {}，跳过", key);
            continue;
        }
        Node* container = MakeUnder(cards, jobCellContainerPre);
        container->SetName(PlaceName(*id));
        Node* card = MakeUnder(*container, jobCellPre);
        // Done for each held job before AddLockedCards walks FirstIdsPerType, so that a held
        // career does not also get a locked card.
        service.TryToRemoveOneType(*id);
        auto* cell = card->AddComponent<JobCellSc>();
        cell->Init(*this, *id);
        if (*id == now) CurCellSc = cell;
        // The first card gets a row of its own: the spacer fills the second column and the shift
        // moves the card to the middle. With cards and containers 300 wide and a gap of 20, column
        // 0 is centred at -160 and the shift is 160. It is applied to the card because LayOut sets
        // the container's position.
        if (jobCList.empty()) {
            MakeUnder(cards, jobCellContainerPre)->SetName("Spacer");
            card->position.x += card->size.x / 2 + kColumnGap / 2;
        }
        jobCList.push_back(cell);
    }
}

void JobPageSc::AddLockedCards(Node& cards) {
    for (const auto& [id, job] : JobSgltSc::Instance().FirstIdsPerType) {
        Node* card = MakeUnder(cards, jobUnlockCell);
        card->SetName(PlaceName(id));
        card->AddComponent<JobUnlockCellSc>()->Init(id);
    }
}

void JobPageSc::LayOut(Node& cards) {
    constexpr std::size_t kColumns = 2;
    std::size_t index = 0;
    float bottom = 0;
    for (Node* child : cards.Children()) {
        // Children fill two columns row by row, with y growing more negative downwards: index 3
        // lands in column 1 of row 1. Each is placed by its own size, so the grid is even only
        // when the children share one size.
        const std::size_t column = index % kColumns;
        const std::size_t row = index / kColumns;
        child->anchorMin = child->anchorMax = {0.5f, 1};
        child->pivot = {0.5f, 1};
        child->position = {(static_cast<float>(column) - 0.5f) * (child->size.x + kColumnGap),
                           -kEdge - static_cast<float>(row) * (child->size.y + kRowGap)};
        bottom = std::max(bottom, -child->position.y + child->size.y);
        ++index;
    }
    cards.size.y = bottom + kEdge;
}

void JobPageSc::UpdateView() {
    if (IWorkModel* work = WorkModel()) {
        std::size_t i = 0;
        for (const auto& [key, exp] : work->JobExpDic()) {
            if (i >= jobCList.size()) break;
            // Cards are matched to keys by order, and an unreadable key uses up no card, just as
            // AddHeldCards makes none for it. A card stays with its line only while the dictionary
            // keeps its order; keys beyond the cards already made are ignored.
            if (const auto id = JobIdOf(key)) jobCList[i++]->WorkId = *id;
        }
    }
    ChangeJob();
}

// Repaints the held cards and stores nothing; the current job itself is written in
// JobCellSc::ConfirmChange.
void JobPageSc::ChangeJob() {
    for (JobCellSc* cell : jobCList) cell->Refresh();
}

}  // namespace quistel
