#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/RedeemCodeCommand.h"
#include "ui/BaseWindow.h"

namespace quistel {

class InputField;
class Label;

// The redeem-code window: the code typed into "Panel/InputField" goes to the game server, and
// a banner says how it went; the rewards of a good code are paid by the redemption itself.
// While one code waits for its answer the exchange button sends no other.
class ExchangeWindow : public BaseWindow {
  public:
    static constexpr const char* kInputField = "Panel/InputField";
    static constexpr const char* kInputText = "Panel/InputField/Text";
    static constexpr const char* kEmpty = "空的兑换码";
    static constexpr const char* kInvalid = "兑换码无效";
    static constexpr const char* kTryLater = "请稍后再试";

    // "兑换成功，获得金币×500、林晓雨的碎片×2".
    static std::string PaidText(const std::vector<RedeemOutcome::Reward>& rewards);
    // The banner for an outcome other than Paid.
    static std::string RefusalText(RedeemOutcome::Result result);

    ~ExchangeWindow() override;

    void RegisterUIEvent() override;
    void OnEnable() override;

    void Exchange();
    bool Waiting() const { return waiting_; }

    Label* inputText = nullptr;

  private:
    // The banner of an answer; whether the code is done with.
    static bool ShowOutcome(const RedeemOutcome& outcome);
    void ClearTyped();

    InputField* input_ = nullptr;
    bool waiting_ = false;
    // An answer that comes after the window went away finds it gone.
    std::shared_ptr<ExchangeWindow*> self_ = std::make_shared<ExchangeWindow*>(this);
};

}  // namespace quistel
