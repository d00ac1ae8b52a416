/*
 * Gives play scripts named commands that raise notices and check what is showing. A handler gets
 * the rest of its script line as one text and answers with nothing on success or with a message
 * that fails the script. The show commands go through CommonUI, and the checks look at the nodes
 * as they are at that moment without stepping the engine, so a script has to wait by itself for
 * what takes time. Registration must come before the first script that uses these names, or
 * PlayScript reports them as unknown.
 */
#include "ui/NoticeScriptCommands.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <string>

#include "engine/Node.h"
#include "ui/BannerTipWindow.h"
#include "ui/CommonUI.h"
#include "ui/PlayScript.h"
#include "ui/RedPointSc.h"

namespace quistel {

namespace {

using Result = std::optional<std::string>;

// Below this a banner has faded too far to be read.
constexpr float kReadableOpacity = 0.05f;

// CommonUI::Banners leaves out destroyed and inactive nodes only, so a banner that is fading is
// still in its list. Scale and opacity decide here; an opacity of exactly 0.05 already counts as
// gone.
bool OnScreen(const BannerTipWindow& banner) {
    const Node& node = banner.GetNode();
    return node.ActiveInHierarchy() && node.IsVisibleByScale() &&
           node.WorldOpacity() > kReadableOpacity;
}

// Fills the "found" part of the failure messages: two visible banners give "A", "B" in quotes,
// none gives the words no banner.
std::string ShownTexts() {
    std::string texts;
    for (auto* banner : CommonUI::Banners()) {
        if (!OnScreen(*banner)) continue;
        texts += fmt::format("{}\"{}\"", texts.empty() ? "" : ", ", banner->Message());
    }
    return texts.empty() ? "no banner" : texts;
}

Result ShowBanner(const std::string& text, BannerKind kind) {
    if (text.empty()) return std::string("expected the banner's text");
    CommonUI::Instance().ShowBannerTips(text, kind, CommonUI::kDefaultStay,
                                        CommonUI::kDefaultMoveY);
    return std::nullopt;
}

Result ExpectRedDot(const std::string& path, bool wanted) {
    std::string why;
    Node* node = PlayScript::ResolvePath(path, why);
    // A path that cannot be resolved is a failure for both commands, so expect-no-red-dot does not
    // pass on a mistyped path.
    if (node == nullptr) return why;
    Node* dot = RedPointSc::Instance().RedPointOf(*node);
    // A dot that exists but is switched off or scaled away counts as none.
    const bool shown = dot != nullptr && dot->IsVisibleByScale() && dot->ActiveInHierarchy();
    if (shown == wanted) return std::nullopt;
    return fmt::format("expected \"{}\" {} a red dot, found {}", path,
                       wanted ? "to wear" : "not to wear", shown ? "one" : "none");
}

}  // namespace

void RegisterNoticeScriptCommands() {
    PlayScript::RegisterCommand("show-banner", [](const std::string& args) {
        return ShowBanner(args, BannerKind::Notice);
    });
    PlayScript::RegisterCommand("show-error-banner", [](const std::string& args) {
        return ShowBanner(args, BannerKind::Error);
    });
    PlayScript::RegisterCommand("expect-banner", [](const std::string& args) -> Result {
        for (auto* banner : CommonUI::Banners())
            if (banner->Message() == args && OnScreen(*banner)) return std::nullopt;
        return fmt::format("expected a banner \"{}\" on screen, found {}", args, ShownTexts());
    });
    PlayScript::RegisterCommand("expect-no-banner", [](const std::string& args) -> Result {
        for (auto* banner : CommonUI::Banners()) {
            // Passes over banners that cannot be seen and, when a text was given, those showing
            // another one. Whatever gets beyond this line breaks the expectation: with A on
            // screen, asking for B passes, while asking for A or for nothing fails.
            if (!OnScreen(*banner) || (!args.empty() && banner->Message() != args)) continue;
            if (args.empty())
                return fmt::format("expected no banner on screen, found {}", ShownTexts());
            return fmt::format("expected no banner \"{}\" on screen, found it", args);
        }
        return std::nullopt;
    });
    PlayScript::RegisterCommand("show-gold-tip", [](const std::string& args) -> Result {
        int money = 0;
        auto [end, ec] = std::from_chars(args.data(), args.data() + args.size(), money);
        // The number must use up the whole text: 50 is taken, while 50g, 5.5 and +50 are refused.
        // A number too large for int is reported through ec.
        if (args.empty() || ec != std::errc() || end != args.data() + args.size())
            return fmt::format("expected a whole amount of gold, found \"{}\"", args);
        CommonUI::Instance().ShowGoldTip(money);
        return std::nullopt;
    });
    PlayScript::RegisterCommand("show-mask", [](const std::string&) -> Result {
        CommonUI::Instance().ShowMaskUI();
        return std::nullopt;
    });
    PlayScript::RegisterCommand("hide-mask", [](const std::string&) -> Result {
        CommonUI::Instance().HideMaskUI();
        return std::nullopt;
    });
    PlayScript::RegisterCommand("expect-mask", [](const std::string&) -> Result {
        if (CommonUI::Instance().MaskShown()) return std::nullopt;
        return std::string("expected the input mask, found none");
    });
    PlayScript::RegisterCommand("expect-no-mask", [](const std::string&) -> Result {
        if (!CommonUI::Instance().MaskShown()) return std::nullopt;
        // The owner count is part of the message because the mask stays until each hold is given
        // back; it shows how many hides are still due.
        return fmt::format("expected no input mask, found one held {} time(s)",
                           CommonUI::Instance().MaskOwners());
    });
    PlayScript::RegisterCommand("expect-red-dot",
                                [](const std::string& args) { return ExpectRedDot(args, true); });
    PlayScript::RegisterCommand("expect-no-red-dot",
                                [](const std::string& args) { return ExpectRedDot(args, false); });
}

}  // namespace quistel
