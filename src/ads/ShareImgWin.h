#pragma once

#include <memory>

#include "ui/BaseWindow.h"

namespace quistel {

// Shows the last screenshot and shares it: on a desktop the picture is saved as a new file
// in the pictures folder, and the window says where it went. "分享成功" follows only a
// picture that was written; a failure says why instead.
class ShareImgWin : public BaseWindow {
  public:
    static constexpr const char* kImg = "Panel/Img";
    static constexpr const char* kSavedTo = "Panel/SavedTo";
    static constexpr const char* kShared = "分享成功";
    static constexpr const char* kNothing = "还没有可以分享的截图";
    static constexpr const char* kHint = "保存到图片文件夹，就可以发给朋友啦";
    static constexpr double kNoticeDelay = 1.0;

    ~ShareImgWin() override;

    void RegisterUIEvent() override;
    void OnEnable() override;

    void Share();
    bool Sharing() const { return sharing_; }

  private:
    void SetSavedTo(const std::string& text);

    bool sharing_ = false;
    std::shared_ptr<ShareImgWin*> self_ = std::make_shared<ShareImgWin*>(this);
};

}  // namespace quistel
