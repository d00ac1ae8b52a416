#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/TweenHandle.h"
#include "ui/BannerKind.h"

namespace quistel {

class Image;
class Label;

// One banner: a rounded pill of wrapped text that fades in, stays, fades out and goes back to
// the pool. It hangs from its top edge and grows downward with its lines, up to kMaxLines, so
// a banner never reaches the one above it. Newer banners push it up by its own rise.
class BannerTipWindow : public Component {
  public:
    static constexpr double kFadeInSeconds = 0.2;
    static constexpr double kFadeOutSeconds = 0.8;
    static constexpr double kRiseSeconds = 0.3;
    static constexpr double kPushOutSeconds = 0.25;
    // As many lines as fit under the usual rise of 141 with a gap to the next banner.
    static constexpr int kMaxLines = 3;
    // The pictures of the two kinds, group "common".
    static constexpr const char* kPictureGroup = "common";
    static constexpr const char* kErrorPicture = "common_di9";
    static constexpr const char* kNoticePicture = "common_di8";

    // Sets the text, the rise and the kind's look, then plays: fade in, stay aTime + stayTime,
    // fade out.
    void ShowTips(const std::string& msg, BannerKind kind, float aTime, float stayTime,
                  float moveY);
    // A newer banner arrived: move up by moveY. Rises that overlap add up, so quick banners
    // never land on each other.
    void Rise();
    // Pushed out of a full stack: fade to nothing, staying until its own sequence ends.
    void FadeAway();

    const std::string& Message() const;
    BannerKind Kind() const { return kind_; }
    // The picture name of the current kind.
    const char* BackgroundName() const {
        return kind_ == BannerKind::Error ? kErrorPicture : kNoticePicture;
    }
    float MoveY() const { return moveY; }

    Label* msg = nullptr;
    Image* image = nullptr;
    float moveY = 0;

  private:
    void Bind();
    void ApplyStyle();
    // The pill's height for the text's lines: the template's height for one line, taller for
    // more, never past kMaxLines.
    void FitText();

    BannerKind kind_ = BannerKind::Notice;
    bool bound_ = false;
    float minHeight_ = 0;
    // The pill's height less the text's box.
    float padding_ = 0;
    // Where the banner comes to rest once every pending rise is done.
    float restY_ = 0;
    TweenHandle rise_;
};

}  // namespace quistel
