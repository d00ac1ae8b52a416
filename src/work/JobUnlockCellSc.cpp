/*
 * Fills a locked career card from the job table and the player's IQ and EQ. Init looks the job up
 * through JobSgltSc, sets the picture and name, and reveals a requirement row only where the job
 * asks for more than zero. Text goes through SetText, which does nothing when the node or its
 * Label is missing.
 */
#include "work/JobUnlockCellSc.h"

#include <string>

#include <fmt/format.h>

#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "engine/Node.h"
#include "engine/SomeExFun.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "work/JobCellSc.h"
#include "work/JobSgltSc.h"

namespace quistel {

namespace {

void SetText(Node* root, const char* path, const std::string& text) {
    Node* node = root != nullptr ? root->Find(path) : nullptr;
    if (auto* label = node != nullptr ? node->GetComponent<Label>() : nullptr) label->SetText(text);
}

}  // namespace

void JobUnlockCellSc::Init(int workId) {
    WorkId = workId;
    Node& root = GetNode();
    Node* iq = root.Find("IQ");
    Node* eq = root.Find("EQ");
    // Both rows are hidden before the lookup, so a job without a record leaves neither on show.
    SomeExFun::MyHide(iq);
    SomeExFun::MyHide(eq);
    const JobConfigSon* job = JobSgltSc::Instance().FindJob(WorkId);
    if (job == nullptr) {
        SetText(&root, "JobName", "");
        SomeExFun::MyHide(root.FindDeep("IconImg"));
        return;
    }
    if (Node* icon = root.FindDeep("IconImg"))
        if (auto* image = icon->GetComponent<Image>())
            image->SetPicture(JobCellSc::kPictureGroup, JobCellSc::PictureName(job->Job_Desc));
    const auto* player = QuistelGame::Interface().GetSystem<IPlayerBaseSystem>();
    const int playerIq = player != nullptr ? player->GetIq() : 0;
    const int playerEq = player != nullptr ? player->GetEq() : 0;
    const bool showIq = job->IQNeed > 0 && iq != nullptr;
    const bool showEq = job->EQNeed > 0 && eq != nullptr;
    if (showIq) {
        SomeExFun::MyShow(iq);
        SetText(iq, "IQText", fmt::format("{}/{}", playerIq, job->IQNeed));
    }
    if (showEq) {
        SomeExFun::MyShow(eq);
        SetText(eq, "EQText", fmt::format("{}/{}", playerEq, job->EQNeed));
    }
    // Exactly one row is shown: it moves to the average height of the two. With IQ at y 40 and EQ
    // at y 0, the lone row goes to 20.
    if (showIq != showEq && iq != nullptr && eq != nullptr) {
        const float middle = (iq->position.y + eq->position.y) / 2;
        (showIq ? iq : eq)->position.y = middle;
    }
    SetText(&root, "JobName", job->Job_Desc);
}

}  // namespace quistel
