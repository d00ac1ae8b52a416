// The "redeem-code" operation of GameOperations.
#include "net/AccRecCode.h"
#include "net/RedeemCodeText.h"
#include "net/quistel.pb.h"
#include "platform/Log.h"
#include "server/GameOperations.h"
#include "server/ServerStore.h"

namespace quistel {

namespace {

constexpr int Code(AccRecCode code) {
    return static_cast<int>(code);
}

int CodeOf(CodeRedemption::Verdict verdict) {
    using Verdict = CodeRedemption::Verdict;
    switch (verdict) {
        case Verdict::Paid:
            return Code(AccRecCode::Suc);
        case Verdict::PaidBefore:
            return Code(AccRecCode::CodePaidBefore);
        case Verdict::Unknown:
            return Code(AccRecCode::CodeUnknown);
        case Verdict::Used:
            return Code(AccRecCode::CodeUsed);
        case Verdict::NotYetValid:
            return Code(AccRecCode::CodeNotYetValid);
        case Verdict::Expired:
            return Code(AccRecCode::CodeExpired);
        case Verdict::UsedUp:
            return Code(AccRecCode::CodeUsedUp);
    }
    return Code(AccRecCode::CodeUnknown);
}

}  // namespace

// Signed like an upload and counted like a login. What the store cannot do now is answered
// "try later": the game keeps its request id and sends the same request again, which the
// store then answers as it would have.
GameOperations::Answer GameOperations::RunRedeemCode(const std::string& body,
                                                     const std::string& address) {
    quistel::RedeemCode request;
    quistel::RRedeemCode answer;
    std::int32_t uid = 0;
    const auto reply = [&](int code) {
        answer.set_code(code);
        return Answer{answer.SerializeAsString(), code, uid};
    };
    if (!request.ParseFromString(body)) return reply(Code(AccRecCode::DecodeFail));
    uid = request.auth().uid();
    if (const int admitted = Admit(RequestKind::Login, request.auth().ut(), address);
        admitted != Code(AccRecCode::Suc))
        return reply(admitted);
    // Text of any other form goes no further than this.
    const std::optional<std::string> code = RedeemCodeText::Normalise(request.code());
    if (!code || !RedeemCodeText::IsRequestId(request.request()))
        return reply(Code(AccRecCode::DataInvalid));
    const int account =
        Authenticate(RequestKind::Login, request.auth(), Code(AccRecCode::TryLater));
    if (account != Code(AccRecCode::Suc)) return reply(account);

    const ServerStore::Found<CodeRedemption> redemption =
        store_.Redeem(uid, *code, request.request(), clock_->UnixSeconds());
    if (redemption.status == ServerStore::Status::Missing)
        return reply(Code(AccRecCode::NotFoundAC));
    if (!redemption.Ok()) return reply(Code(AccRecCode::TryLater));
    const int result = CodeOf(redemption.value.verdict);
    if (result != Code(AccRecCode::Suc) && result != Code(AccRecCode::CodePaidBefore))
        return reply(result);

    const auto rewards = RedeemCodeText::ParseRewards(redemption.value.rewards);
    if (!rewards) {
        // The redemption is kept with the copy of the rewards it took from the code when it was
        // made, and a retry of the same request is paid that copy: it is the redemption's
        // rewards, not the code's, that have to be mended for the game's next try to be paid.
        Log::Get().error(
            "server: account {} redeemed code {} whose rewards do not read; mend the rewards of "
            "its redemption, which a retry pays",
            uid, *code);
        return reply(Code(AccRecCode::TryLater));
    }
    for (const RedeemCodeText::Reward& reward : *rewards) {
        quistel::RedeemReward* paid = answer.add_rewards();
        paid->set_item(reward.itemId);
        paid->set_count(reward.count);
    }
    return reply(result);
}

}  // namespace quistel
