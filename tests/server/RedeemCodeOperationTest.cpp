#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServerTestSupport.h"
#include "net/AccRecCode.h"
#include "net/quistel.pb.h"
#include "server/ServerStore.h"

namespace quistel::test {
namespace {

constexpr int Code(AccRecCode code) {
    return static_cast<int>(code);
}

using Rewards = std::vector<std::pair<int, int>>;

class RedeemCodeOperationTest : public ServerTest {
  protected:
    // Codes go in as the studio's command puts them, beside the serving server.
    void AddCode(const RedeemCodeRecord& code) {
        std::string error;
        auto store = ServerStore::Open(Options().dbPath, Options().store, &error);
        ASSERT_TRUE(store) << error;
        ASSERT_TRUE(store->AddRedeemCode(code).value) << code.code;
    }

    quistel::RedeemCode Request(const Guest& guest, const std::string& code,
                                const std::string& requestId, std::int64_t ut = kNow) const {
        quistel::RedeemCode request;
        *request.mutable_auth() = AuthFor(guest, ut);
        request.set_code(code);
        request.set_request(requestId);
        return request;
    }

    quistel::RRedeemCode Redeem(const quistel::RedeemCode& request) {
        return Call<quistel::RRedeemCode>("redeem-code", request);
    }

    static Rewards RewardsOf(const quistel::RRedeemCode& answer) {
        Rewards rewards;
        for (const auto& reward : answer.rewards())
            rewards.emplace_back(reward.item(), reward.count());
        return rewards;
    }
};

TEST_F(RedeemCodeOperationTest, EachAccountRedeemsACodeOnceWithinItsTotalAndTime) {
    AddCode({"GIFT-2024", "10000|500;2001|2", 2, 0, 0, kNow, 0});
    AddCode({"SUMMER", "2002|1", 0, kNow + 3600, 0, kNow, 0});
    AddCode({"SPRING", "2003|1", 0, 0, kNow, kNow, 0});
    const Guest a = RegisterGuest();
    const Guest b = RegisterGuest();
    const Guest c = RegisterGuest();
    const Rewards gift = {{10000, 500}, {2001, 2}};

    struct Step {
        const char* what;
        const Guest& guest;
        const char* code;
        const char* request;
        int result;
        Rewards rewards;
    };
    const Step steps[] = {
        {"typed in lower case with blanks around", a, "  gift-2024 ", "a-request-000000001",
         Code(AccRecCode::Suc), gift},
        {"its answer was lost: the same request again", a, "GIFT-2024", "a-request-000000001",
         Code(AccRecCode::CodePaidBefore), gift},
        {"the same account asks anew",
         a,
         "GIFT-2024",
         "a-request-000000002",
         Code(AccRecCode::CodeUsed),
         {}},
        {"a second account", b, "Gift-2024", "b-request-000000001", Code(AccRecCode::Suc), gift},
        {"a third one past the total",
         c,
         "GIFT-2024",
         "c-request-000000001",
         Code(AccRecCode::CodeUsedUp),
         {}},
        {"a code nobody made",
         a,
         "NO-SUCH-CODE",
         "a-request-000000003",
         Code(AccRecCode::CodeUnknown),
         {}},
        {"before it begins",
         a,
         "SUMMER",
         "a-request-000000004",
         Code(AccRecCode::CodeNotYetValid),
         {}},
        {"once it has ended",
         a,
         "SPRING",
         "a-request-000000005",
         Code(AccRecCode::CodeExpired),
         {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const auto answer = Redeem(Request(step.guest, step.code, step.request));
        EXPECT_EQ(answer.code(), step.result);
        EXPECT_EQ(RewardsOf(answer), step.rewards);
    }

    clock_->SetUnixSeconds(kNow + 3600);
    const auto begun = Redeem(Request(a, "summer", "a-request-000000004", kNow + 3600));
    EXPECT_EQ(begun.code(), Code(AccRecCode::Suc));
    EXPECT_EQ(RewardsOf(begun), (Rewards{{2002, 1}}));
}

TEST_F(RedeemCodeOperationTest, InputOfAnyOtherFormIsRefusedBeforeItReachesTheStore) {
    AddCode({"GIFT", "10000|5", 0, 0, 0, kNow, 0});
    const Guest guest = RegisterGuest();
    const std::string id = "a-request-000000001";
    struct Case {
        const char* what;
        std::string code;
        std::string request;
        int result;
    };
    const Case cases[] = {
        {"an empty code", "", id, Code(AccRecCode::DataInvalid)},
        {"blanks only", " \t\xE3\x80\x80 ", id, Code(AccRecCode::DataInvalid)},
        {"a code too long", std::string(33, 'A'), id, Code(AccRecCode::DataInvalid)},
        {"a code with a quote", "GIFT' OR '1'='1", id, Code(AccRecCode::DataInvalid)},
        {"a code with a statement", "GIFT;DROP TABLE redeem_codes", id,
         Code(AccRecCode::DataInvalid)},
        {"a code in Chinese", "礼包码", id, Code(AccRecCode::DataInvalid)},
        {"a code with a zero byte", std::string("GIFT\0X", 6), id, Code(AccRecCode::DataInvalid)},
        {"no request id", "GIFT", "", Code(AccRecCode::DataInvalid)},
        {"a request id too short", "GIFT", "abc", Code(AccRecCode::DataInvalid)},
        {"a request id too long", "GIFT", std::string(65, 'a'), Code(AccRecCode::DataInvalid)},
        {"a request id with odd characters", "GIFT", "a-request-00000000'",
         Code(AccRecCode::DataInvalid)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = Redeem(Request(guest, c.code, c.request));
        EXPECT_EQ(answer.code(), c.result);
        EXPECT_EQ(answer.rewards_size(), 0);
    }

    quistel::RedeemCode forged = Request(guest, "GIFT", id);
    forged.mutable_auth()->set_pwd("0123456789abcdef0123456789abcdef");
    EXPECT_EQ(Redeem(forged).code(), Code(AccRecCode::PswError));
    quistel::RRedeemCode garbage;
    const auto result = Post("redeem-code", std::string("\xff\xff\xff\x0f garbage", 12));
    ASSERT_TRUE(result);
    ASSERT_TRUE(garbage.ParseFromString(result->body));
    EXPECT_EQ(garbage.code(), Code(AccRecCode::DecodeFail));

    // Nothing of the above was redeemed, and the tables are as they were.
    EXPECT_EQ(Redeem(Request(guest, "GIFT", id)).code(), Code(AccRecCode::Suc));
}

TEST_F(RedeemCodeOperationTest, RedemptionsAreHeldToTheTimeWindowAndTheRatesOfALogin) {
    AddCode({"GIFT", "10000|5", 0, 0, 0, kNow, 0});
    ServerOptions options = Options();
    options.limits.requestAge = std::chrono::seconds(600);
    options.limits.requestLead = std::chrono::seconds(300);
    options.limits.logins.perAccount = 2;
    StartServer(options);
    const Guest guest = RegisterGuest();

    EXPECT_EQ(Redeem(Request(guest, "GIFT", "a-request-000000001", kNow - 601)).code(),
              Code(AccRecCode::RequestExpired));
    EXPECT_EQ(Redeem(Request(guest, "GIFT", "a-request-000000001")).code(), Code(AccRecCode::Suc));
    EXPECT_EQ(Redeem(Request(guest, "GIFT", "a-request-000000001")).code(),
              Code(AccRecCode::CodePaidBefore));
    EXPECT_EQ(Redeem(Request(guest, "GIFT", "a-request-000000001")).code(),
              Code(AccRecCode::TryLater));
}

}  // namespace
}  // namespace quistel::test
