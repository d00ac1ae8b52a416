/*
 * Shows the two saves of a conflict side by side and passes the player's pick to the conflict's
 * decide function. Register installs a chooser that opens the window and calls Show, which fills
 * both cards and enables the buttons. A click goes through Choose, which locks the buttons until
 * the outcome reaches Decided. Decided then either unlocks them for another try or forgets the
 * conflict and closes the window. Widget pointers are looked up in RegisterUIEvent and dropped in
 * OnDisable.
 */
#include "net/SaveConflictWin.h"

#include <fmt/format.h>

#include <utility>

#include "core/FormatUtils.h"
#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "house/LobbyWindow.h"
#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "net/SaveSummary.h"
#include "ui/CommonUI.h"
#include "ui/WindowFactory.h"
#include "ui/WindowManager.h"

namespace quistel {

namespace {

const Color kKeepColor{0xB8, 0x47, 0x3C, 0xFF};
const Color kKeepRestingColor{0x83, 0x72, 0x6C, 0xFF};

// A path or label missing from the layout is skipped, so the other texts are still filled in.
void SetText(Node& root, const char* path, const std::string& text) {
    if (Node* node = root.Find(path))
        if (auto* label = node->GetComponentInChildren<Label>()) label->SetText(text);
}

}  // namespace

void SaveConflictWin::Register() {
    WindowFactory::Register(WindowType::SaveConflictWin,
                            [] { return std::make_shared<SaveConflictWin>(); });
    // The chooser captures nothing and looks the window up on each call, so it stays usable
    // however often the window is closed and made again.
    SaveConflict::SetChooser([](const SaveConflict& conflict) {
        auto& windows = WindowManager::Instance();
        windows.OpenWindow(WindowType::SaveConflictWin);
        auto* window = windows.GetWindow<SaveConflictWin>(WindowType::SaveConflictWin);
        // Returning false tells SaveConflict::Ask that nobody was asked; true means only that the
        // window is showing, as the choice comes later through decide.
        if (window == nullptr || window->GetRoot() == nullptr) {
            Log::Get().error("存档冲突窗口打不开，无法让玩家选择存档");
            return false;
        }
        window->Show(conflict);
        return true;
    });
}

std::string SaveConflictWin::LevelText(int level) {
    return "Lv" + std::to_string(level);
}

std::string SaveConflictWin::FlatNameText(int level) {
    return LobbyWindow::FlatName(level, "");
}

std::string SaveConflictWin::GoldText(int money) {
    return FormatUtils::FormatMoney(money);
}

std::string SaveConflictWin::ChaptersText(int chapters) {
    return fmt::format("{} 章", chapters);
}

std::string SaveConflictWin::PlayedText(std::int64_t unixSeconds, const Clock& clock) {
    // Zero and negative times count as no time at all, so the clock is not asked to convert them.
    if (unixSeconds <= 0) return "—";
    const LocalDate date = clock.ToLocal(unixSeconds);
    // Only hour and minute are padded: five past eight on 5 June 2025 reads "2025年6月5日 08:05".
    return fmt::format("{}年{}月{}日 {:02}:{:02}", date.year, date.month, date.day, date.hour,
                       date.minute);
}

void SaveConflictWin::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    Node* root = GetRoot();
    if (root == nullptr) return;
    // Resets the side before the lookup, so a button missing from the layout leaves null pointers,
    // which SetSyncing checks for, and not ones from an earlier layout.
    const auto bind = [this, root](const char* path, Side& side, SaveConflict::Choice choice) {
        side = {};
        Node* node = root->Find(path);
        if (node == nullptr) return;
        side.keep = node->GetComponent<Button>();
        side.keepImage = node->GetComponent<Image>();
        if (side.keep != nullptr)
            side.keep->AddListener(
                [this, choice, life = std::weak_ptr<int>(life_)] {
                    // The listener holds the window as a bare pointer; the weak pointer to life_
                    // expires with the window, and a click after that does nothing.
                    if (!life.expired()) Choose(choice);
                });
    };
    bind("Panel/Local/KeepBtn", local_, SaveConflict::Choice::Local);
    bind("Panel/Cloud/KeepBtn", cloud_, SaveConflict::Choice::Cloud);
    Node* note = root->Find("Panel/Note");
    note_ = note != nullptr ? note->GetComponent<Label>() : nullptr;
}

void SaveConflictWin::OnDisable() {
    // These point into the window's nodes and are cleared so that a late SetSyncing finds null and
    // skips them; RegisterUIEvent looks them up again.
    local_ = {};
    cloud_ = {};
    note_ = nullptr;
    syncing_ = false;
    BaseWindow::OnDisable();
}

void SaveConflictWin::Show(const SaveConflict& conflict) {
    Node* root = GetRoot();
    if (root == nullptr) return;
    // The window keeps its own copy, decide included, because the player chooses long after the
    // chooser call has returned.
    conflict_ = conflict;
    if (Node* card = root->Find("Panel/Local")) Fill(*card, SaveSummary::Of(conflict.local));
    if (Node* card = root->Find("Panel/Cloud")) Fill(*card, SaveSummary::Of(conflict.cloud));
    // Puts the buttons and the note into their resting state, also when the window was last left
    // in the middle of a choice.
    SetSyncing(false);
}

void SaveConflictWin::Fill(Node& card, const SaveSummary& summary) {
    SetText(card, "Level", LevelText(summary.level));
    SetText(card, "FlatName", FlatNameText(summary.level));
    SetText(card, "Gold/Value", GoldText(summary.money));
    SetText(card, "Chapters/Value", ChaptersText(summary.chaptersPassed));
    SetText(card, "Played/Value", PlayedText(summary.lastPlayed, *AppEnvironment::Get().clock));
}

// The flag and the buttons change together: the flag makes Choose ignore further clicks, while the
// colour and interactable show the player that the buttons are locked.
void SaveConflictWin::SetSyncing(bool syncing) {
    syncing_ = syncing;
    for (Side* side : {&local_, &cloud_}) {
        if (side->keep != nullptr) side->keep->interactable = !syncing;
        if (side->keepImage != nullptr)
            side->keepImage->color = syncing ? kKeepRestingColor : kKeepColor;
    }
    if (note_ != nullptr) note_->SetText(syncing ? kSyncing : kOtherKept);
}

void SaveConflictWin::Choose(SaveConflict::Choice choice) {
    // Ignores a second click while a choice is under way, and any click when no conflict is held,
    // since an empty std::function throws when called.
    if (syncing_ || !conflict_.decide) return;
    // Must come before decide: if that reports Unchanged at once, Decided unlocks the buttons, and
    // locking them afterwards would leave the player unable to choose again.
    SetSyncing(true);
    // An answer that comes at once clears conflict_, so the call must not run on its copy there.
    const auto decide = conflict_.decide;
    // The answer may come after the window object is destroyed, so life is tested before any
    // member is touched.
    decide(choice, [this, choice, life = std::weak_ptr<int>(life_)](SaveConflict::Outcome outcome) {
        if (!life.expired()) Decided(choice, outcome);
    });
}

void SaveConflictWin::Decided(SaveConflict::Choice choice, SaveConflict::Outcome outcome) {
    auto& notices = CommonUI::Instance();
    switch (outcome) {
        case SaveConflict::Outcome::Unchanged:
            // The only outcome that keeps conflict_ and the window: decide still accepts a choice
            // after Unchanged, so the player can pick either side again. The other outcomes leave
            // the switch and end the conflict below.
            SetSyncing(false);
            notices.ShowBannerTips(kUnchanged, BannerKind::Error);
            return;
        case SaveConflict::Outcome::Stored:
            notices.ShowBannerTips(choice == SaveConflict::Choice::Local ? kKeptLocal : kTookCloud);
            break;
        case SaveConflict::Outcome::NotConfirmed:
            notices.ShowBannerTips(kNotConfirmed, BannerKind::Error);
            break;
        case SaveConflict::Outcome::CloudMovedOn:
            notices.ShowBannerTips(kCloudMovedOn, BannerKind::Error);
            break;
    }
    // The choice is over: a window asked again later starts from nothing.
    conflict_ = {};
    Close(false);
}

}  // namespace quistel
