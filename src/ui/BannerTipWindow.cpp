#include "ui/BannerTipWindow.h"

#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/TweenManager.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "platform/Log.h"
#include "ui/CommonUI.h"

namespace quistel {

namespace {

// The two styles drawn as rounded boxes while the style pictures are not shipped.
constexpr Color kNormalFill{255, 255, 255, 255};
constexpr Color kNormalBorder{255, 156, 143, 255};
constexpr Color kNormalText{74, 59, 54, 255};
constexpr Color kGrayFill{74, 59, 54, 230};
constexpr Color kGrayText{255, 244, 236, 255};

const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

}  // namespace

void BannerTipWindow::Bind() {
    if (image == nullptr) image = GetNode().GetComponent<Image>();
    if (msg == nullptr)
        if (Node* text = GetNode().Find("Msg")) msg = text->GetComponent<Label>();
}

const std::string& BannerTipWindow::Message() const {
    return msg != nullptr ? msg->Text() : EmptyText();
}

void BannerTipWindow::ApplyStyle() {
    if (image == nullptr) return;
    const char* picture = BackgroundName();
    if (ResourceLoader::Get().Find(kPictureGroup, picture)) {
        image->SetPicture(kPictureGroup, picture);
        image->color = Color{};
        return;
    }
    image->SetPicture("", "");
    image->color = isGray_ ? kGrayFill : kNormalFill;
    image->borderWidth = isGray_ ? 0.0f : 3.0f;
    image->borderColor = kNormalBorder;
    if (msg != nullptr) msg->color = isGray_ ? kGrayText : kNormalText;
}

void BannerTipWindow::ShowTips(const std::string& text, bool isGray, float aTime, float stayTime,
                               float rise) {
    Bind();
    if (msg != nullptr) msg->SetText(text);
    moveY = rise;
    isGray_ = isGray;
    ApplyStyle();

    Node& node = GetNode();
    restY_ = node.position.y;
    node.opacity = 0;
    auto& tweens = Engine::Get().Service<TweenManager>();
    tweens.Sequence(&node)
        .Append(tweens.Fade(node, 1, kFadeInSeconds))
        .AppendInterval(static_cast<double>(aTime) + static_cast<double>(stayTime))
        .Append(tweens.Fade(node, 0, kFadeOutSeconds))
        .AppendCallback([&node] {
            Log::Get().info("动画完成");
            CommonUI::ReleaseNotice(node);
        });
}

void BannerTipWindow::Rise() {
    restY_ += moveY;
    rise_.Kill();
    rise_ = Engine::Get().Service<TweenManager>().MoveY(GetNode(), restY_, kRiseSeconds);
}

void BannerTipWindow::FadeAway() {
    Engine::Get().Service<TweenManager>().Fade(GetNode(), 0, kPushOutSeconds);
}

}  // namespace quistel
