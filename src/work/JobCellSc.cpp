/*
 * Fills a career card's child nodes, found by name, from the job table and the work model, and
 * turns taps into changes on the page. Init binds the card and paints it; after that Refresh
 * repaints it from WorkId. Choose and ConfirmChange write the shared state first (the page's
 * CurCellSc, the model's NowWorkID) and then have the page repaint its cards, so a ring that moves
 * also disappears from the old card.
 */
#include "work/JobCellSc.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/QuistelGame.h"
#include "engine/Node.h"
#include "engine/SomeExFun.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Slider.h"
#include "platform/Log.h"
#include "work/IWorkModel.h"
#include "work/JobPageSc.h"
#include "work/JobSgltSc.h"
#include "work/UpdateProfessionPhotoCommand.h"

namespace quistel {

namespace {

void SetText(Node& root, const char* name, const std::string& text) {
    if (Node* node = root.FindDeep(name))
        if (auto* label = node->GetComponent<Label>()) label->SetText(text);
}

void SetBar(Node& root, float value) {
    if (Node* node = root.FindDeep("Slider"))
        if (auto* slider = node->GetComponent<Slider>()) slider->SetValueWithoutNotify(value);
}

IWorkModel* WorkModel() { return QuistelGame::Interface().GetModel<IWorkModel>(); }

}  // namespace

std::string JobCellSc::PictureName(const std::string& jobDesc) {
    return kPicturePrefix + jobDesc;
}

void JobCellSc::Init(JobPageSc& page, int workId) {
    page_ = &page;
    WorkId = workId;
    // Init may run again to give the card another page or job; bound_ keeps a second click
    // listener from being added, which would run Choose twice per tap.
    if (!bound_) {
        bound_ = true;
        if (auto* button = GetNode().GetComponent<Button>()) button->AddListener([this] { Choose(); });
        if (Node* mark = GetNode().FindDeep("chooseImg")) {
            mark->SetActive(true);
            SomeExFun::MyHide(*mark);
        }
    }
    Refresh();
}

void JobCellSc::Refresh() {
    Node& root = GetNode();
    // The ring is settled before the job is looked up, so it is right even on a card whose job has
    // no record.
    const bool chosen = page_ != nullptr && page_->CurCellSc == this;
    if (Node* mark = root.FindDeep("chooseImg")) chosen ? SomeExFun::MyShow(*mark) : SomeExFun::MyHide(*mark);

    const JobConfigSon* job = JobSgltSc::Instance().FindJob(WorkId);
    if (job == nullptr) {
        ShowMissing();
        return;
    }
    if (Node* icon = root.FindDeep("IconImg")) {
        SomeExFun::MyShow(*icon);
        if (auto* image = icon->GetComponent<Image>()) image->SetPicture(kPictureGroup, PictureName(job->Job_Desc));
    }
    SetText(root, "JobName", job->Job_Desc);
    SetText(root, "Salary", fmt::format("{}/天", job->Job_Salary));
    SetText(root, "level", fmt::format("Lv.{}", job->Job_LV));
    ShowProgress(*job);
}

void JobCellSc::ShowProgress(const JobConfigSon& job) {
    IWorkModel* work = WorkModel();
    const int* held = work != nullptr ? work->JobExpDic().find(std::to_string(WorkId)) : nullptr;
    const int exp = held != nullptr ? *held : 0;
    // Next_ID 0 ends the line, and a Next_ID without a record is treated the same way.
    const JobConfigSon* next = job.Next_ID != 0 ? JobSgltSc::Instance().FindJob(job.Next_ID) : nullptr;
    // The last job of a line measures its experience against its own requirement, and is full.
    const int need = next != nullptr ? next->Job_Req_Exp : job.Job_Req_Exp;
    SetText(GetNode(), "progessTxt", fmt::format("{}/{}", exp, need));
    // With 30 experience and 120 needed the text is "30/120" and the bar 0.25; at 150 the text
    // shows "150/120" while the bar stops at 1. Testing need <= 0 first avoids a division by zero.
    const float bar = next == nullptr || need <= 0 ? 1.0f : std::clamp(static_cast<float>(exp) / static_cast<float>(need), 0.0f, 1.0f);
    SetBar(GetNode(), bar);
}

void JobCellSc::ShowMissing() {
    Node& root = GetNode();
    for (const char* name : {"JobName", "Salary", "level", "progessTxt"}) SetText(root, name, "");
    SetBar(root, 0);
    SomeExFun::MyHide(root.FindDeep("IconImg"));
}

void JobCellSc::Choose() {
    if (page_ == nullptr) return;
    page_->CurCellSc = this;
    page_->ChangeJob();
}

void JobCellSc::ConfirmChange() {
    IWorkModel* work = WorkModel();
    if (work == nullptr) return;
    if (JobSgltSc::Instance().FindJob(WorkId) == nullptr) {
        Log::Get().error("工作 {} 没有记录，不能换成这份工作", WorkId);
        return;
    }
    // NowWorkID is written before the repaint and the command, so whatever reads it from here on
    // finds the new job.
    work->NowWorkID().SetValue(WorkId);
    if (page_ != nullptr) page_->ChangeJob();
    QuistelGame::Interface().SendCommand(UpdateProfessionPhotoCommand{});
}

}  // namespace quistel
