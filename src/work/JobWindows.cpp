/*
 * Registers the job window with the factory, puts the page component on its root if it has none,
 * and wires two buttons by node name. Both paths end in Back, which refreshes the lobby button and
 * then closes; Confirm first calls ConfirmChange on the chosen card, so the refresh comes after
 * it.
 */
#include "work/JobWindows.h"

#include <memory>

#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "ui/WindowFactory.h"
#include "work/JobCellSc.h"
#include "work/JobLobbyBtnSc.h"
#include "work/JobPageSc.h"

namespace quistel {

void JobWindows::Register() {
    WindowFactory::Register(WindowType::JobWindow, [] { return std::make_shared<JobWindows>(); });
}

void JobWindows::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    Node* root = GetRoot();
    if (root == nullptr) return;
    if (root->GetComponent<JobPageSc>() == nullptr) root->AddComponent<JobPageSc>();
    for (Button* button : buttonList) {
        const std::string& name = button->GetNode().Name();
        if (name == "BackButton") button->AddListener([this] { Back(); });
        if (name == "ConfirmBtn") button->AddListener([this] { Confirm(); });
    }
}

JobPageSc* JobWindows::Page() const {
    Node* root = GetRoot();
    return root != nullptr ? root->GetComponent<JobPageSc>() : nullptr;
}

void JobWindows::Back() {
    if (JobLobbyBtnSc* lobbyButton = JobLobbyBtnSc::Live()) lobbyButton->UpdateView();
    Close(false);
}

void JobWindows::Confirm() {
    // With no page or no chosen card nothing is confirmed, yet the window still closes.
    if (JobPageSc* page = Page())
        if (page->CurCellSc != nullptr) page->CurCellSc->ConfirmChange();
    Back();
}

}  // namespace quistel
