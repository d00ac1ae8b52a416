/*
 * Plays one pooled banner: ShowTips binds the parts, sets text and look, fits the height and
 * starts a fade sequence whose last step releases the node. Rise and FadeAway act on a banner
 * already showing and run beside that sequence. Because nodes are reused, each showing has to
 * overwrite what the last one left.
 */
#include "ui/BannerTipWindow.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/TweenManager.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "platform/Log.h"
#include "ui/CommonUI.h"

namespace quistel {

namespace {

// How a kind is drawn as a rounded box while its picture is not shipped.
struct BannerStyle {
    Color fill;
    Color border;
    Color text;
};

constexpr float kBorderWidth = 3;
constexpr BannerStyle kNoticeStyle{{255, 255, 255, 255}, {255, 156, 143, 255}, {74, 59, 54, 255}};
constexpr BannerStyle kErrorStyle{{74, 59, 54, 255}, {255, 112, 100, 255}, {255, 244, 236, 255}};

const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

}  // namespace

void BannerTipWindow::Bind() {
    // Measures only once, before FitText first changes the height; measuring a reused banner would
    // take its grown height as the minimum.
    if (bound_) return;
    bound_ = true;
    Node& node = GetNode();
    if (image == nullptr) image = node.GetComponent<Image>();
    if (msg == nullptr)
        if (Node* text = node.Find("Msg")) msg = text->GetComponent<Label>();
    minHeight_ = node.RectSize().y;
    padding_ = msg != nullptr ? minHeight_ - msg->GetNode().RectSize().y : 0;
    if (msg == nullptr) Log::Get().error("横幅 {} 没有文字 Msg", node.Name());
}

const std::string& BannerTipWindow::Message() const {
    return msg != nullptr ? msg->Text() : EmptyText();
}

void BannerTipWindow::ApplyStyle() {
    const BannerStyle& style = kind_ == BannerKind::Error ? kErrorStyle : kNoticeStyle;
    // The text takes the kind's colour whatever is drawn under it: a pill the pool hands back
    // still wears the last kind's look.
    if (msg != nullptr) msg->color = style.text;
    if (image == nullptr) return;
    const char* picture = BackgroundName();
    if (ResourceLoader::Get().Find(kPictureGroup, picture)) {
        image->SetPicture(kPictureGroup, picture);
        // Clears the tint and border that the box style below may have left.
        image->color = Color{};
        image->borderWidth = 0;
        return;
    }
    // Drops any picture from an earlier showing, so the box is drawn from colours alone.
    image->SetPicture("", "");
    image->color = style.fill;
    image->borderWidth = kBorderWidth;
    image->borderColor = style.border;
}

void BannerTipWindow::FitText() {
    if (msg == nullptr) return;
    const float width = msg->GetNode().RectSize().x;
    const auto lines = static_cast<int>(msg->LinesAt(width).size());
    // An empty text may give no lines and still gets the height of one; longer texts stop growing
    // at kMaxLines.
    const float text = msg->LineHeight() * static_cast<float>(std::clamp(lines, 1, kMaxLines));
    // With a template 60 high, a text box of 40 and lines of 40, padding is 20: one line gives 60,
    // two give 100.
    GetNode().size.y = std::max(minHeight_, text + padding_);
}

void BannerTipWindow::ShowTips(const std::string& text, BannerKind kind, float aTime,
                               float stayTime, float rise) {
    Bind();
    if (msg != nullptr) msg->SetText(text);
    moveY = rise;
    // Set before ApplyStyle, which picks both the colours and the picture from kind_.
    kind_ = kind;
    ApplyStyle();
    FitText();

    Node& node = GetNode();
    // Rises count from where the banner stands now, so the caller must place it before this call.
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
    // Adds to the target, not to the current position: two quick rises of 141 end 282 up even if
    // the first was halfway. The running move is then killed, so two tweens do not pull at the
    // same y.
    restY_ += moveY;
    rise_.Kill();
    rise_ = Engine::Get().Service<TweenManager>().MoveY(GetNode(), restY_, kRiseSeconds);
}

void BannerTipWindow::FadeAway() {
    Engine::Get().Service<TweenManager>().Fade(GetNode(), 0, kPushOutSeconds);
}

}  // namespace quistel
