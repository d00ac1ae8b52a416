/*
 * Fills one chapter card from a table row, the story model and the player's level. Bind looks up
 * the card's parts once; SetData then stores what the open button will hand on and writes the
 * visible parts, choosing one of two layouts by Plot_Fb. The button handlers read only the stored
 * fields, so a press acts on the chapter that was set last. A part that was not found is skipped,
 * and the rest of the card is still filled.
 */
#include "story/ChapterPageCellView.h"

#include <algorithm>

#include <fmt/format.h>

#include "config/LoadingChapterConf.h"
#include "config/LoadingGameConf.h"
#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Slider.h"
#include "story/IStoryModel.h"
#include "ui/CommonUI.h"

namespace quistel {

namespace {

constexpr int kMainPlot = 1;
// Has to equal ChapterPage::kSideStoryRedType: the page reads this list for the tab's dot, the
// card for its own.
constexpr int kSideStoryRedType = 4;

Label* LabelAt(Node* root, const char* path) {
    Node* node = root != nullptr ? root->Find(path) : nullptr;
    return node != nullptr ? node->GetComponent<Label>() : nullptr;
}

void SetPicture(Node* node, const std::string& group, const std::string& name) {
    if (node == nullptr) return;
    if (auto* image = node->GetComponent<Image>()) image->SetPicture(group, name);
}

void Show(Node* node, bool shown) {
    if (node != nullptr) node->SetActive(shown);
}

}  // namespace

void ChapterPageCellView::OnEnable() { Bind(); }

void ChapterPageCellView::Bind() {
    // Both OnEnable and SetData call this, in either order. Without the flag the listeners would
    // be added twice and one press would act twice.
    if (bound_) return;
    bound_ = true;
    Node& root = GetNode();
    title = root.Find("Card/Title");
    lockBox = root.Find("Card/LockBox");
    effortBg = root.Find("Card/EffortBg");
    // LabelAt accepts a null root, so a missing EffortBg just leaves both labels null.
    effort = LabelAt(effortBg, "Effort");
    mLvText = LabelAt(effortBg, "LvText");
    if (Node* progress = effortBg != nullptr ? effortBg->Find("Progress") : nullptr)
        mReward = progress->GetComponent<Slider>();
    descImage = root.Find("Card/DescImage");
    halfbodyicon = root.Find("Card/BgImg/HalfBodyIcon");
    redPoint = root.Find("Card/RedPoint");
    mHonourBlock = root.Find("Card/HonourBlock");
    if (Node* open = root.Find("Card/OpenBtn"))
        if (auto* button = open->GetComponent<Button>()) button->AddListener([this] { OpenLevelPage(); });
    if (lockBox != nullptr)
        if (auto* button = lockBox->GetComponent<Button>()) button->AddListener([this] { Tips(); });
}

void ChapterPageCellView::SetData(std::shared_ptr<const ChapterConfig> info, const LevelList& list) {
    Bind();
    // A null chapter leaves the card and its stored fields as they were.
    if (!info) return;
    Info = info;
    _list = list;
    _titleName = info->Title;

    // Tag_1 goes to the block's first child, and so on. An empty tag hides its slot, so a card
    // filled again shows no tag of the chapter before.
    const std::string* tags[kTagSlots] = {&info->Tag_1, &info->Tag_2, &info->Tag_3};
    for (int i = 0; i < kTagSlots; ++i) {
        Node* slot = mHonourBlock != nullptr ? mHonourBlock->GetChild(static_cast<std::size_t>(i)) : nullptr;
        if (slot == nullptr) continue;
        const bool hasTag = !tags[i]->empty();
        slot->SetActive(hasTag);
        if (hasTag)
            if (auto* text = LabelAt(slot, "TipsText")) text->SetText(*tags[i]);
    }

    auto& game = QuistelGame::Interface();
    auto* story = game.GetModel<IStoryModel>();
    const std::string belong = std::to_string(info->Id);
    // This keeps the address of the model's own record, not a copy, and OpenLevelPage passes it
    // on. The record must stay in place as long as the card can be pressed.
    _sin = story != nullptr ? &story->GetOneChapterDict(belong) : nullptr;

    SetPicture(GetNode().Find("Card/BgImg"), "ChapterBg", info->BgIcon);
    if (title != nullptr && title->ChildCount() > 0)
        if (auto* label = title->GetChild(0)->GetComponent<Label>()) label->SetText(info->Title);
    SetPicture(halfbodyicon, "halfbodyicon", info->ModelIcon);

    if (Label* desc = LabelAt(descImage, "Viewport/Content/Text")) {
        // The loop has no early exit: when several characters belong to the chapter, the last one
        // in dictionary order supplies the text.
        for (const auto& [id, npc] : LoadingGameConf::Instance().GetNpcConfigDict())
            if (npc && npc->FbId == info->Id) desc->SetText(npc->Desc);
    }

    // Both branches set the lock, the red point, the effort block and the description, because a
    // card may be filled again with a chapter of the other kind.
    if (info->Plot_Fb == kMainPlot) {
        auto* player = game.GetSystem<IPlayerBaseSystem>();
        const int flatLevel = player != nullptr ? player->GetLevel() : 0;
        // A level equal to SceneValue opens the chapter. Without a player system the level counts
        // as 0.
        Show(lockBox, flatLevel < info->SceneValue);
        Show(redPoint, false);
        const int sum = story != nullptr ? story->GetChapterPoints(belong) : 0;
        float maxValue = 0;
        std::string lvName;
        // Relies on thresholds in ascending order. Each one reached updates the title, and the
        // first one not reached becomes the bar's maximum and ends the walk. With thresholds 0, 10
        // and 30 and a sum of 12, the title comes from the 10 row and the bar runs to 30.
        for (const auto& [point, relation] : LoadingChapterConf::Instance().RelationConfigDictByPoint) {
            if (!relation) continue;
            const int need = relation->NeedPoint;
            if (sum < need) {
                maxValue = static_cast<float>(need);
                break;
            }
            lvName = relation->LvName;
            // The zero row gives a provisional maximum of three points a level, so 8 levels make
            // 24. It lasts only when no threshold above the sum follows.
            if (need == 0) maxValue = static_cast<float>(list.size() * 3);
        }
        if (mLvText != nullptr) mLvText->SetText(lvName);
        if (mReward != nullptr) {
            // The range goes first, so the new value never meets the limits of the chapter shown
            // before.
            mReward->SetRange(0, maxValue);
            mReward->SetValueWithoutNotify(static_cast<float>(sum));
        }
        if (effort != nullptr) effort->SetText(fmt::format("{0}/{1}", sum, static_cast<int>(maxValue)));
        SumNum = sum;
        Show(effortBg, true);
        Show(descImage, false);
    } else {
        // A side story is open only when its id is in the unlocked list; without a story model it
        // stays locked.
        const auto* unlocked = story != nullptr ? &story->UnlockFbIds() : nullptr;
        const bool open =
            unlocked != nullptr && std::find(unlocked->begin(), unlocked->end(), info->Id) != unlocked->end();
        Show(lockBox, !open);
        const auto* red = story != nullptr ? story->GetOneRedListData(kSideStoryRedType) : nullptr;
        Show(redPoint, red != nullptr && std::find(red->begin(), red->end(), info->Id) != red->end());
        Show(effortBg, false);
        Show(descImage, true);
    }
}

void ChapterPageCellView::OpenLevelPage() {
    if (CellStartGameBtnClickedDelegate) CellStartGameBtnClickedDelegate(_list, _titleName, _sin);
}

// A main chapter with SceneValue 5 gets the text with 5 filled in. Side stories, and a card that
// has no chapter yet, get the fixed text.
std::string ChapterPageCellView::LockedTip() const {
    if (Info && Info->Plot_Fb == kMainPlot) return fmt::format(kMainLockedTip, Info->SceneValue);
    return kLockedTip;
}

void ChapterPageCellView::Tips() {
    CommonUI::Instance().ShowBannerTips(LockedTip(), BannerKind::Notice, CommonUI::kDefaultStay,
                                        CommonUI::kDefaultMoveY);
}

}  // namespace quistel
