/*
 * Exchange reads the field, turns away an empty code or a tap made while another code waits, and
 * otherwise sends a command whose callback puts up the banner. RegisterUIEvent must have found the
 * field and hooked the buttons before a tap can get that far. The callback reaches the window
 * through a weak reference to the shared cell self_, so it can tell whether the window is still
 * there. ShowOutcome is static for the same reason: it needs no window.
 */
#include "ui/ExchangeWindow.h"

#include <fmt/format.h>

#include "config/LoadingChapterConf.h"
#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/Label.h"
#include "net/RedeemCodeText.h"
#include "platform/Log.h"
#include "ui/CommonUI.h"

namespace quistel {

namespace {

constexpr int kGold = 10000;

void Banner(const std::string& text, BannerKind kind) {
    CommonUI::Instance().ShowBannerTips(text, kind, CommonUI::kDefaultStay, CommonUI::kDefaultMoveY);
}

std::string ItemName(int itemId) {
    const auto* item = LoadingChapterConf::Instance().ItemConfigDictById.find(itemId);
    // The entry, the object it points to and its name can each be lacking, and all three cases
    // fall through to the substitute below.
    if (item != nullptr && *item && !(*item)->Name.empty()) return (*item)->Name;
    // Gold gets its own word; another id is shown by its number, so 7 gives 物品7.
    return itemId == kGold ? "金币" : fmt::format("物品{}", itemId);
}

}  // namespace

// Empties the shared cell, so a callback that has hold of it finds null and not a window being
// torn down.
ExchangeWindow::~ExchangeWindow() { *self_ = nullptr; }

std::string ExchangeWindow::PaidText(const std::vector<RedeemOutcome::Reward>& rewards) {
    std::string text = "兑换成功";
    // Without rewards the loop adds nothing and the text stays 兑换成功.
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        text += i == 0 ? "，获得" : "、";
        text += fmt::format("{}×{}", ItemName(rewards[i].itemId), rewards[i].count);
    }
    return text;
}

std::string ExchangeWindow::RefusalText(RedeemOutcome::Result result) {
    using R = RedeemOutcome::Result;
    switch (result) {
        case R::Paid: return "兑换成功";
        case R::Empty: return kEmpty;
        // Unknown and used codes share one text, so the banner does not tell the player which it
        // was.
        case R::Unknown:
        case R::Used: return kInvalid;
        case R::Expired: return "兑换码不在有效期内";
        case R::LimitReached: return "兑换码已被领完";
        case R::TryLater: return kTryLater;
        case R::NoAccount: return "请先登录再兑换";
        case R::NoNetwork: return "网络连接失败，请检查网络后再试";
        case R::BadAnswer: return "服务器应答有误，请稍后再试";
        case R::NotSaved: return "存档无法写入，暂时不能兑换";
        case R::Busy: return "正在兑换，请稍候";
    }
    // Reached only by a value that is none of the cases above. Without a default label the
    // compiler can warn when a new result has no text.
    return kTryLater;
}

void ExchangeWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    // Both pointers lead into the window's current nodes. They are dropped before the lookup, or a
    // missing root or field would leave them pointing at earlier ones.
    input_ = nullptr;
    inputText = nullptr;
    Node* root = GetRoot();
    if (root == nullptr) return;
    if (Node* field = root->Find(kInputField)) input_ = field->GetComponent<InputField>();
    if (Node* text = root->Find(kInputText)) inputText = text->GetComponent<Label>();
    if (input_ == nullptr) Log::Get().error("兑换界面缺少输入框 {}", kInputField);
    for (Button* button : buttonList) {
        const std::string& name = button->GetNode().Name();
        if (name == "BackBtn" || name == "CancelBtn") button->AddListener([this] { Close(false); });
        if (name == "ExchangeBtn") button->AddListener([this] { Exchange(); });
    }
}

void ExchangeWindow::OnEnable() {
    BaseWindow::OnEnable();
    ClearTyped();
}

void ExchangeWindow::ClearTyped() {
    // A closed window's field went with its copy.
    if (input_ != nullptr && GetRoot() != nullptr) input_->SetText("");
}

bool ExchangeWindow::ShowOutcome(const RedeemOutcome& outcome) {
    using R = RedeemOutcome::Result;
    const bool paid = outcome.result == R::Paid;
    const std::string text = paid ? PaidText(outcome.rewards) : RefusalText(outcome.result);
    Log::Get().info(text);
    // The banner names the gold too; the rising gold tip would lie over its words.
    Banner(text, paid ? BannerKind::Notice : BannerKind::Error);
    // A code that was paid or can never be paid is done with; one that met a passing trouble
    // stays typed for the next try.
    return paid || outcome.result == R::Unknown || outcome.result == R::Used ||
           outcome.result == R::Expired || outcome.result == R::LimitReached;
}

void ExchangeWindow::Exchange() {
    // A missing field or root reads as empty text and so ends in the empty-code banner.
    const std::string typed = input_ != nullptr && GetRoot() != nullptr ? input_->Text() : std::string();
    // Trimmed for this test only; the command gets the text as it was typed.
    if (RedeemCodeText::Trim(typed).empty()) {
        Log::Get().info(kEmpty);
        Banner(kEmpty, BannerKind::Error);
        return;
    }
    if (waiting_) {
        Log::Get().info("兑换码还在等待应答，这次点击不再发送");
        Banner(RefusalText(RedeemOutcome::Result::Busy), BannerKind::Notice);
        return;
    }
    // Set before sending: if the answer came from within SendCommand, setting it afterwards would
    // overwrite the callback's false and block the button for good.
    waiting_ = true;
    std::weak_ptr<ExchangeWindow*> self = self_;
    GetContainer().SendCommand(RedeemCodeCommand(typed, [self](const RedeemOutcome& outcome) {
        const bool done = ShowOutcome(outcome);
        // The window may have gone meanwhile; the banner told the player all the same.
        auto window = self.lock();
        if (!window || *window == nullptr) return;
        (*window)->waiting_ = false;
        if (done) (*window)->ClearTyped();
    }));
}

}  // namespace quistel
