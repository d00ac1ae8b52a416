#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "arch/GameContainer.h"

namespace quistel {

// How a redemption ended, for the window that asked.
struct RedeemOutcome {
    enum class Result {
        // The rewards were paid into the game and saved (also when the server had paid this
        // request before and only the answer had been lost).
        Paid,
        // The code is empty once trimmed.
        Empty,
        // No such code, or one the game could never send (too long, odd characters).
        Unknown,
        // This account has redeemed the code already.
        Used,
        // The code is not valid now (past its end, or not yet begun).
        Expired,
        // The code has been redeemed as often as it may be.
        LimitReached,
        // The server asks the game to wait (too many requests).
        TryLater,
        // No account to redeem for: the player has not logged in, or the server does not know
        // the account, or another player logged in before the answer came (it pays nobody then;
        // the request stays in the first one's save).
        NoAccount,
        // No answer came from the server; the same request goes again next time.
        NoNetwork,
        // An answer came that the game cannot read; nothing was paid.
        BadAnswer,
        // The save could not be written, so the request was not sent (a reward the game
        // could not keep would be lost with the next start).
        NotSaved,
        // Another redemption is still waiting for its answer.
        Busy,
    };
    struct Reward {
        int itemId = 0;
        int count = 0;
    };

    Result result = Result::BadAnswer;
    // What was paid (only with Paid).
    std::vector<Reward> rewards;
};

// Redeems a code on the game server for the current account ("redeem-code"). The rewards are
// paid here, on the answer, through the game's reward path, and saved; `done` runs once, on the
// main thread, with the outcome. A request goes under an id that the save keeps until its
// answer has come: the same code sent again after a lost answer or a restart goes under the
// same id, and the server gives that request its rewards again, which the game pays only when
// it has not paid that id before.
class RedeemCodeCommand : public ICommand {
  public:
    using Done = std::function<void(const RedeemOutcome&)>;

    RedeemCodeCommand(std::string code, Done done)
        : mCode(std::move(code)), mDone(std::move(done)) {}

    std::string mCode;
    Done mDone;

  protected:
    void OnExecute() override;
};

}  // namespace quistel
