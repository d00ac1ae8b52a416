#include "net/RedeemCodeCommand.h"

#include <memory>
#include <optional>
#include <utility>

#include "core/IStorage.h"
#include "core/QuistelGame.h"
#include "net/AccRecCode.h"
#include "net/HTTPController.h"
#include "net/NetUtils.h"
#include "net/NetUtilsEx.h"
#include "net/RedeemCodeLedger.h"
#include "net/RedeemCodeText.h"
#include "net/quistel.pb.h"
#include "platform/Log.h"
#include "save/KeyValueFile.h"
#include "save/SaveDataCommand.h"
#include "save/SaveDataManager.h"
#include "story/PassAddRewardCommand.h"

namespace quistel {

namespace {

using Result = RedeemOutcome::Result;

// Held by the continuations of the request under way: while one is held, another
// redemption waits. A controller that drops its requests drops these with them.
struct Flight {};

std::weak_ptr<Flight>& CurrentFlight() {
    static std::weak_ptr<Flight> flight;
    return flight;
}

// One redemption once its request is sent; the command itself is gone by then.
struct Redemption {
    std::int32_t uid = 0;
    std::string code;
    std::string requestId;
    RedeemCodeCommand::Done done;

    void Finish(Result result, std::vector<RedeemOutcome::Reward> rewards = {}) {
        if (done) done(RedeemOutcome{result, std::move(rewards)});
    }

    // A definite answer: the code is not to be sent under this request again.
    void Settle(GameContainer& game, Result result) {
        if (auto* storage = game.GetUtility<IStorage>())
            RedeemCodeLedger(*storage).DropPending(uid, code);
        Finish(result);
    }

    // The game of the account that asked, while it is still the one logged in with its data
    // loaded: another player's login replaces the container and its save.
    GameContainer* Payee() const {
        if (!QuistelGame::DataRegistered()) return nullptr;
        const auto auth = NetUtils::GetUserAuth();
        if (!auth || auth->uid() != uid) return nullptr;
        return &QuistelGame::Interface();
    }

    void Answered(const std::string& body);
    // False when the game has no save to keep them in: nothing is paid then.
    bool Pay(GameContainer& game, const std::vector<RedeemOutcome::Reward>& rewards);
};

// The rewards of a paying answer; nothing when there are none, too many, or one is not a
// positive item and count.
std::optional<std::vector<RedeemOutcome::Reward>> RewardsOf(const quistel::RRedeemCode& answer) {
    if (answer.rewards_size() == 0 ||
        static_cast<std::size_t>(answer.rewards_size()) > RedeemCodeText::kMaxRewards)
        return std::nullopt;
    std::vector<RedeemOutcome::Reward> rewards;
    for (const quistel::RedeemReward& reward : answer.rewards()) {
        if (reward.item() <= 0 || reward.count() <= 0) return std::nullopt;
        rewards.push_back({reward.item(), reward.count()});
    }
    return rewards;
}

void Redemption::Answered(const std::string& body) {
    GameContainer* game = Payee();
    // The request stays in that account's save, to go again when it redeems the code again.
    if (game == nullptr) {
        Log::Get().warn("兑换码的应答到达时账号已更换，不发放");
        Finish(Result::NoAccount);
        return;
    }
    const auto answer = NetUtilsEx::Deserialize<quistel::RRedeemCode>(body);
    // The server may have redeemed it: the request stays, to go again as it was.
    if (!answer) {
        Log::Get().error("兑换码的应答无法解码（{} 字节）", body.size());
        Finish(Result::BadAnswer);
        return;
    }
    const int result = answer->code();
    Log::Get().info("兑换码的结果: {} {}", result, AccRecCodeText(result));
    switch (static_cast<AccRecCode>(result)) {
        case AccRecCode::Suc:
        case AccRecCode::CodePaidBefore: {
            const auto rewards = RewardsOf(*answer);
            if (!rewards) {
                Log::Get().error("兑换码的奖励无效，未发放");
                Finish(Result::BadAnswer);
                return;
            }
            if (!Pay(*game, *rewards)) {
                Finish(Result::NotSaved);
                return;
            }
            Finish(Result::Paid, *rewards);
            return;
        }
        case AccRecCode::CodeUnknown:
        case AccRecCode::DataInvalid:
            Settle(*game, Result::Unknown);
            return;
        case AccRecCode::CodeUsed:
            Settle(*game, Result::Used);
            return;
        case AccRecCode::CodeNotYetValid:
        case AccRecCode::CodeExpired:
            Settle(*game, Result::Expired);
            return;
        case AccRecCode::CodeUsedUp:
            Settle(*game, Result::LimitReached);
            return;
        case AccRecCode::TryLater:
        case AccRecCode::RequestExpired:
            Finish(Result::TryLater);
            return;
        case AccRecCode::NotFoundAC:
        case AccRecCode::PswError:
            Finish(Result::NoAccount);
            return;
        default:
            Finish(Result::BadAnswer);
            return;
    }
}

bool Redemption::Pay(GameContainer& game, const std::vector<RedeemOutcome::Reward>& rewards) {
    auto* storage = game.GetUtility<IStorage>();
    if (storage == nullptr) return false;
    RedeemCodeLedger ledger(*storage);
    // An answer to a request already paid (it came twice) pays nothing more.
    if (!ledger.IsPaid(requestId)) {
        for (const RedeemOutcome::Reward& reward : rewards)
            game.SendCommand(PassAddRewardCommand::ForItem(reward.itemId, reward.count));
        ledger.MarkPaid(requestId);
    }
    ledger.DropPending(uid, code);
    // The rewards and the paid id reach the disk in one write.
    const NetStatus online = SaveDataManager::HasInstance()
                                 ? SaveDataManager::Instance().onlineState
                                 : NetStatus::Offline;
    game.SendCommand(SaveDataCommand(online));
    return true;
}

}  // namespace

void RedeemCodeCommand::OnExecute() {
    Redemption redemption{0, {}, {}, std::move(mDone)};
    if (RedeemCodeText::Trim(mCode).empty()) return redemption.Finish(Result::Empty);
    const std::optional<std::string> code = RedeemCodeText::Normalise(mCode);
    // A code of a form the server never takes is no code of ours.
    if (!code) return redemption.Finish(Result::Unknown);
    if (!CurrentFlight().expired()) return redemption.Finish(Result::Busy);
    const std::optional<quistel::UserAuth> auth = NetUtils::GetUserAuth();
    if (!auth) return redemption.Finish(Result::NoAccount);
    auto* storage = GetContainer().GetUtility<IStorage>();
    if (storage == nullptr) return redemption.Finish(Result::NotSaved);

    redemption.uid = auth->uid();
    redemption.code = *code;
    RedeemCodeLedger ledger(*storage);
    if (auto pending = ledger.Pending(redemption.uid, redemption.code)) {
        Log::Get().info("兑换码上次的请求没有应答，以同一请求再次发送");
        redemption.requestId = *pending;
    } else {
        redemption.requestId = RedeemCodeLedger::NewRequestId();
        ledger.AddPending(redemption.uid, redemption.code, redemption.requestId);
        // On disk before it goes: after a restart the same request goes again.
        GetContainer().SendCommand(SaveDataCommand(NetStatus::Offline));
        if (KeyValueFile::Default().LastStoreFailure()) {
            ledger.DropPending(redemption.uid, redemption.code);
            Log::Get().error("存档未能写入，兑换码没有发送");
            return redemption.Finish(Result::NotSaved);
        }
    }

    quistel::RedeemCode request;
    *request.mutable_auth() = *auth;
    request.set_code(redemption.code);
    request.set_request(redemption.requestId);
    auto flight = std::make_shared<Flight>();
    CurrentFlight() = flight;
    auto shared = std::make_shared<Redemption>(std::move(redemption));
    HTTPController::Get().SendHttpReq(
        "redeem-code", request,
        [shared, flight](const std::string& body) {
            // The next redemption may start from what this answer leads to.
            CurrentFlight().reset();
            shared->Answered(body);
        },
        [shared, flight](const HttpFailure& failure) {
            CurrentFlight().reset();
            Log::Get().warn("兑换码没有得到应答（状态 {}）: {}", failure.status, failure.reason);
            shared->Finish(Result::NoNetwork);
        });
}

}  // namespace quistel
