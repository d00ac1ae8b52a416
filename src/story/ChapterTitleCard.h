#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/TweenSequence.h"

namespace quistel {

class Label;

// The card that opens a chapter's first level: the chapter's number and title over the chat's
// background. It fades out by itself after kHoldSeconds, or at once on a tap, and then lets
// the level begin.
class ChapterTitleCard : public Component {
  public:
    static constexpr double kHoldSeconds = 1.5;
    static constexpr double kFadeSeconds = 0.4;
    static constexpr double kTapFadeSeconds = 0.2;

    // "第一章" for the first main chapter in table order, "第二章" for the next..., "番外" for a
    // character's side story; empty for an id the chapter table lacks.
    static std::string NumberText(int chapterId);
    // 1 to 99 in Chinese numerals ("一", "十", "十二", "二十"); decimal digits beyond.
    static std::string ChineseNumber(int n);

    // Shows the card; `done` runs once when it has faded. A card shown again while it plays
    // starts afresh and the earlier `done` never runs.
    void Show(const std::string& number, const std::string& title, std::function<void()> done);
    bool Showing() const { return done_ != nullptr; }

    bool OnTap() override;
    void OnDestroy() override;

  private:
    void Bind();
    void Play(double hold, double fade);
    void Finish();

    Label* number_ = nullptr;
    Label* title_ = nullptr;
    bool bound_ = false;
    bool fading_ = false;
    TweenSequence sequence_;
    std::function<void()> done_;
};

}  // namespace quistel
