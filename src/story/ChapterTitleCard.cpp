/*
 * Shows a chapter's number and title, holds them, fades them out and then calls back. Show stores
 * the callback and starts Play, whose sequence ends in Finish; a tap replaces that sequence with a
 * shorter one that ends the same way. The stored callback is also the sign that the card is
 * showing, so it is emptied on finishing and on destruction.
 */
#include "story/ChapterTitleCard.h"

#include "config/LoadingChapterConf.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/TweenManager.h"
#include "engine/widgets/Label.h"

namespace quistel {

namespace {

constexpr int kMainStory = 1;

Label* LabelNamed(Node& root, const char* name) {
    Node* node = root.FindDeep(name);
    return node != nullptr ? node->GetComponent<Label>() : nullptr;
}

}  // namespace

std::string ChapterTitleCard::ChineseNumber(int n) {
    static const char* const kDigits[] = {"零", "一", "二", "三", "四",
                                          "五", "六", "七", "八", "九"};
    if (n < 1 || n > 99) return std::to_string(n);
    if (n < 10) return kDigits[n];
    // The tens digit is written only from 20 on, and a zero unit is dropped: 12 gives 十二, 35 gives
    // 三十五 and 40 gives 四十.
    std::string text = n >= 20 ? std::string(kDigits[n / 10]) + "十" : "十";
    if (n % 10 != 0) text += kDigits[n % 10];
    return text;
}

std::string ChapterTitleCard::NumberText(int chapterId) {
    int mainChapters = 0;
    for (const auto& [row, chapter] : LoadingChapterConf::Instance().ChapterConfigDict) {
        if (!chapter) continue;
        // Counted before the id is compared, so the wanted chapter includes itself. With rows
        // main, side, main, the third row gives 第二章: side stories do not shift the numbering.
        if (chapter->Plot_Fb == kMainStory) ++mainChapters;
        if (chapter->Id != chapterId) continue;
        if (chapter->Plot_Fb != kMainStory) return "番外";
        return "第" + ChineseNumber(mainChapters) + "章";
    }
    return {};
}

void ChapterTitleCard::Bind() {
    if (bound_) return;
    bound_ = true;
    number_ = LabelNamed(GetNode(), "Number");
    title_ = LabelNamed(GetNode(), "Title");
}

void ChapterTitleCard::Show(const std::string& number, const std::string& title,
                            std::function<void()> done) {
    Bind();
    if (number_ != nullptr) number_->SetText(number);
    if (title_ != nullptr) title_->SetText(title);
    done_ = std::move(done);
    GetNode().SetActive(true);
    Play(kHoldSeconds, kFadeSeconds);
}

void ChapterTitleCard::Play(double hold, double fade) {
    // Without this the old sequence would reach Finish as well as the new one.
    sequence_.Kill();
    Node& card = GetNode();
    card.opacity = 1;
    // With no hold the fade starts at once; otherwise the flag changes when the interval ends.
    fading_ = hold <= 0;
    auto& tweens = Engine::Get().Service<TweenManager>();
    sequence_ = tweens.Sequence(&card);
    if (hold > 0) sequence_.AppendInterval(hold).AppendCallback([this] { fading_ = true; });
    sequence_.Append(tweens.Fade(card, 0, fade)).AppendCallback([this] { Finish(); });
}

bool ChapterTitleCard::OnTap() {
    if (!Showing()) return false;
    // A tap while it already fades lets the fade run out rather than start it again.
    if (!fading_) Play(0, kTapFadeSeconds);
    return true;
}

void ChapterTitleCard::Finish() {
    GetNode().SetActive(false);
    // The callback is moved out and the member emptied before the call, so Showing() is already
    // false inside it, and a callback that calls Show again does not have its new one wiped.
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done();
}

void ChapterTitleCard::OnDestroy() {
    sequence_.Kill();
    done_ = nullptr;
}

}  // namespace quistel
