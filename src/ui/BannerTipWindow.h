#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/TweenHandle.h"

namespace quistel {

class Image;
class Label;

// One banner: a rounded strip with a line of text that fades in, stays, fades out and goes
// back to the pool. Newer banners push it up by its own rise.
class BannerTipWindow : public Component {
  public:
    static constexpr double kFadeInSeconds = 0.2;
    static constexpr double kFadeOutSeconds = 0.8;
    static constexpr double kRiseSeconds = 0.3;
    static constexpr double kPushOutSeconds = 0.25;
    // The pictures of the two styles, group "common".
    static constexpr const char* kPictureGroup = "common";
    static constexpr const char* kGrayPicture = "common_di9";
    static constexpr const char* kNormalPicture = "common_di8";

    // Sets the text, the rise and the style, then plays: fade in, stay aTime + stayTime, fade out.
    void ShowTips(const std::string& msg, bool isGray, float aTime, float stayTime, float moveY);
    // A newer banner arrived: move up by moveY. Rises that overlap add up, so quick banners
    // never land on each other.
    void Rise();
    // Pushed out of a full stack: fade to nothing, staying until its own sequence ends.
    void FadeAway();

    const std::string& Message() const;
    bool IsGray() const { return isGray_; }
    // The picture name of the current style.
    const char* BackgroundName() const { return isGray_ ? kGrayPicture : kNormalPicture; }
    float MoveY() const { return moveY; }

    Label* msg = nullptr;
    Image* image = nullptr;
    float moveY = 0;

  private:
    void Bind();
    void ApplyStyle();

    bool isGray_ = false;
    // Where the banner comes to rest once every pending rise is done.
    float restY_ = 0;
    TweenHandle rise_;
};

}  // namespace quistel
