/*
 * Shows the result of a passed level, moves the chapter on and pays the rewards. RegisterUIEvent
 * looks up the parts of the template, OnEnable starts the spinning effect, and SetData fills the
 * parts and does the lasting work through the story model and PassAddRewardCommand. Parts that
 * were not found stay null and are skipped, so paying does not depend on the picture. The next and
 * again buttons each check stamina, run a callback set from outside and close the window.
 * OnDisable stops the effect and forgets the parts.
 */
#include "story/PassWindow.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

#include "config/LoadingChapterConf.h"
#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/TweenManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "house/IBuffModel.h"
#include "platform/Analytics.h"
#include "platform/Log.h"
#include "story/StoryExit.h"
#include "story/IGuideHooks.h"
#include "story/IStoryModel.h"
#include "story/PassAddRewardCommand.h"
#include "progress/StaminaGate.h"
#include "ui/PlaySoundCommand.h"
#include "work/JobSgltSc.h"

namespace quistel {

namespace {

constexpr int kMoneyId = 10000;
// Twelve minutes of salary.
constexpr float kRewardSeconds = 720.0f;

// Buttons are found by name anywhere in the window, so the template may group them.
Button* ButtonAt(Node& root, const char* name) {
    Node* node = root.FindDeep(name);
    return node == nullptr ? nullptr : node->GetComponent<Button>();
}

// The picture of a reward by the item's type: decorations from "xiaowujian", pieces from
// "suipian", gold always its coin.
void SetRewardPicture(Image& image, int itemId) {
    // Gold is settled before the table lookup, so it needs no row. An unknown item, or a type
    // outside 1 to 4, leaves the picture the template already has.
    if (itemId == kMoneyId) {
        image.SetPicture("common", "common_icon3");
        return;
    }
    const auto* item = LoadingChapterConf::Instance().ItemConfigDictById.find(itemId);
    if (item == nullptr || !*item) return;
    if ((*item)->Type == 1) image.SetPicture("xiaowujian", (*item)->Icon);
    if ((*item)->Type == 2 || (*item)->Type == 3) image.SetPicture("suipian", (*item)->Icon);
    if ((*item)->Type == 4) image.SetPicture("common", "common_icon3");
}

}  // namespace

// A rating of 6, which SetFlowerCommand stores once two different endings are reached, falls
// through to three stars.
int PassWindow::StarCount(int flowersValue) {
    if (flowersValue == 3 || flowersValue == 4) return 2;
    if (flowersValue == 1) return 1;
    return 3;
}

// The buff is turned from a day's amount into whole gold per second and rounded down, so below
// 86400 it adds nothing. With a salary of 2.5 and a buff of 172800, the buff gives 2 per second
// and the reward is 4.5 * 720 = 3240.
int PassWindow::BasicRewardAmount(float salaryPerSec, int buff1001) {
    const float buffPerSec = std::floor(static_cast<float>(buff1001) / 24.0f / 3600.0f);
    const double amount = std::ceil(static_cast<double>((salaryPerSec + buffPerSec) * kRewardSeconds));
    // The limits are checked on the double, since converting a value outside the range of int is
    // undefined.
    if (amount >= 2147483647.0) return 2147483647;
    if (amount <= 0) return 0;
    return static_cast<int>(amount);
}

float PassWindow::CurrJobSalaryPerSec() { return JobSgltSc::Instance().CurrJobSalaryPerSec(); }

// The basic reward comes first, so it takes the first cell. A repeat pass gets only that one; a
// first pass adds the five item slots of the level, including empty ones with id 0, which SetData
// skips.
std::vector<PassWindow::RewardEntry> PassWindow::RewardList(const ChatExtendData& data, bool isFirstPass,
                                                            int basicAmount) {
    std::vector<RewardEntry> list{{data.BasicItemId, basicAmount}};
    if (!isFirstPass) return list;
    list.push_back({data.ItemId1, data.ItemNum1});
    list.push_back({data.ItemId2, data.ItemNum2});
    list.push_back({data.ItemId3, data.ItemNum3});
    list.push_back({data.ItemId4, data.ItemNum4});
    list.push_back({data.ItemId5, data.ItemNum5});
    return list;
}

// The window keeps plain pointers into its node tree, valid until OnDisable clears them. The
// effect has to be found here before OnEnable can spin it.
void PassWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    Node* root = GetRoot();
    if (root == nullptr) return;
    if (Node* title = root->Find("TitleBgImage/TitleImage")) _titleImage = title->GetComponent<Image>();
    _cells = root->Find("Reward/Cells");
    _effect = root->Find("Reward/Effect");
    _starNode = root->Find("Reward/Star");
    _nextGateBtn = ButtonAt(*root, "NextBtn");
    _resetBtn = ButtonAt(*root, "ResetBtn");
    if (Button* home = ButtonAt(*root, "HomeBtn")) home->AddListener([this] { GoHome(); });
    if (_nextGateBtn != nullptr) _nextGateBtn->AddListener([this] { NextGate(); });
    if (_resetBtn != nullptr) _resetBtn->AddListener([this] { HandleAgain(); });
    GetContainer().SendCommand(PlaySoundCommand(SoundType::WinSound));
}

void PassWindow::OnEnable() {
    BaseWindow::OnEnable();
    if (_effect != nullptr) {
        _effect->rotation = 0;
        // One full turn takes four seconds. Linear easing keeps the speed even across the restart,
        // and the loop has no end of its own, so OnDisable has to kill it.
        tw = Engine::Get().Service<TweenManager>().Rotate(*_effect, -360.0f, 4.0);
        tw.SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
    }
    if (Node* root = GetRoot()) IGuideHooks::Get().SendMsg(GuideMsg::PassWinOpen, *root);
}

void PassWindow::OnDisable() {
    // The tween is stopped first because it turns a node that goes away with the window.
    tw.Kill();
    // The parts go with the instance when the window closes.
    _titleImage = nullptr;
    _cells = nullptr;
    _effect = nullptr;
    _nextGateBtn = nullptr;
    _resetBtn = nullptr;
    _starNode = nullptr;
    BaseWindow::OnDisable();
}

// The caller has to work out isFirstPass before the pass is recorded: StoryModel::IsOnePass looks
// for the part in the chapter's record, and SetFlowerCommand puts it there. Each call pays again,
// so call this once for each pass.
void PassWindow::SetData(const ChatExtendData& data, bool isFirstPass, int flowersValue) {
    Analytics::Event("FinishLevel", fmt::format("{}-{}", data.Belong, data.Part));
    // Without a screen (a template that failed to load) the chapter still moves on and the
    // rewards are still paid: a first pass comes only once.

    const int stars = StarCount(flowersValue);
    // With three stars there is nothing better to replay for, so the again button goes away.
    if (stars == 3 && _resetBtn != nullptr) _resetBtn->GetNode().SetActive(false);
    if (_starNode != nullptr) {
        for (int i = 1; i <= 3; ++i) {
            Node* slot = _starNode->Find(std::to_string(i));
            if (slot == nullptr || slot->ChildCount() == 0) continue;
            // The slots are named "1" to "3" and the first child of each is the lit star. Two
            // stars light slots 1 and 2 and switch 3 off, whatever the template had.
            slot->GetChild(0)->SetActive(i <= stars);
        }
    }

    auto& game = GetContainer();
    auto* story = game.GetModel<IStoryModel>();
    auto* player = game.GetSystem<IPlayerBaseSystem>();
    if (story != nullptr) {
        // Without a player system the level counts as 0, so a next chapter that asks for more
        // stays locked.
        const int flatLevel = player != nullptr ? player->GetLevel() : 0;
        const ChapterAdvance advance = story->AdvanceChapter(data.Belong, data.Part, flatLevel);
        if (advance != ChapterAdvance::NextLevel && _titleImage != nullptr) {
            // The template keeps the title picture clear until a chapter ends.
            _titleImage->SetPicture("guanqia", "guanqia_zi1");
            _titleImage->color = Color{};
        }
        if (_nextGateBtn != nullptr) {
            Node& next = _nextGateBtn->GetNode();
            switch (advance) {
                case ChapterAdvance::NextLevel: break;
                case ChapterAdvance::SideStoryEnd:
                // Nothing follows a finished side story or the last main chapter, so the button is
                // hidden rather than dimmed.
                case ChapterAdvance::NoNextChapter: next.SetActive(false); break;
                case ChapterAdvance::NextChapterLocked:
                case ChapterAdvance::NextChapterUnlocked:
                    if (next.ChildCount() > 0)
                        if (auto* label = next.GetChild(0)->GetComponent<Label>()) label->SetText("下一章节");
                    _nextGateBtn->interactable = advance == ChapterAdvance::NextChapterUnlocked;
                    // A button that cannot be pressed should not look as if it could.
                    if (!_nextGateBtn->interactable) next.opacity = 0.5f;
                    break;
            }
        }
    }

    auto* buffs = game.GetModel<IBuffModel>();
    // Worked out once before the loop, so a buff that comes with a decoration paid below does not
    // raise this pass's basic reward.
    const int basic = BasicRewardAmount(CurrJobSalaryPerSec(), buffs != nullptr ? buffs->GetBuffAddition(JobSgltSc::kSalaryBuff) : 0);
    std::size_t cell = 0;
    for (const auto& entry : RewardList(data, isFirstPass, basic)) {
        // An empty slot is skipped before the cell number moves, so the shown rewards stay side by
        // side without gaps.
        if (entry.itemId == 0) continue;
        ShowReward(cell++, entry.itemId, entry.count);
        // Paid whether or not ShowReward found a cell for it.
        game.SendCommand(PassAddRewardCommand::ForItem(entry.itemId, entry.count));
    }
}

void PassWindow::ShowReward(std::size_t cellIndex, int itemId, int count) {
    if (_cells == nullptr) return;
    // A template with too few cells costs only the display; the log counts cells from 1.
    if (cellIndex >= _cells->ChildCount()) {
        Log::Get().error("通关奖励格子不够: 第{}个", cellIndex + 1);
        return;
    }
    Node* cell = _cells->GetChild(cellIndex);
    cell->SetActive(true);
    if (Node* picture = cell->Find("Image"))
        if (auto* image = picture->GetComponent<Image>()) SetRewardPicture(*image, itemId);
    if (Node* text = cell->Find("CountText"))
        if (auto* label = text->GetComponent<Label>()) label->SetText(fmt::format("+{}", count));
}

// StoryExit closes the chat and the lists but not this window, which closes itself afterwards.
void PassWindow::GoHome() {
    StoryExit::ToLobby(GetContainer());
    Close();
}

void PassWindow::NextGate() {
    // Without stamina the window stays open with both callbacks in place, so the player can tap
    // again later.
    if (!StaminaGate::HasOne(GetContainer().GetSystem<IPlayerBaseSystem>())) return;
    // Taken before it runs: the window's callbacks are good for one call.
    auto next = std::move(NextLevelEvent);
    // A moved-from std::function has no promised state, so it is emptied by hand. The other
    // callback is dropped too, so one window starts either the next level or a replay, not both.
    NextLevelEvent = nullptr;
    AgainEventDelegate = nullptr;
    if (next) next();
    Close();
}

void PassWindow::HandleAgain() {
    if (!StaminaGate::HasOne(GetContainer().GetSystem<IPlayerBaseSystem>())) return;
    // Same order as in NextGate: the local copy keeps the callback alive while it runs, and the
    // window closes last.
    auto again = std::move(AgainEventDelegate);
    AgainEventDelegate = nullptr;
    NextLevelEvent = nullptr;
    if (again) again(false);
    Close();
}

}  // namespace quistel
