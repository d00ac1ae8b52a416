#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "StoreFixture.h"

namespace quistel::test {
namespace {

using Status = ServerStore::Status;
using Verdict = CodeRedemption::Verdict;

constexpr std::int64_t kNow = 1'718'424'000;

RedeemCodeRecord Code(const std::string& code, const std::string& rewards,
                      std::int64_t maxRedemptions = 0, std::int64_t validFrom = 0,
                      std::int64_t validUntil = 0) {
    return {code, rewards, maxRedemptions, validFrom, validUntil, kNow - 50, 0};
}

using RedeemCodeStoreTest = StoreFixture;

TEST_P(RedeemCodeStoreTest, ACodeIsRedeemedOncePerAccountWithinItsTotalAndTimes) {
    auto store = OpenOrFail();
    ASSERT_TRUE(store);
    const std::int32_t a = store->CreateAccount("pw", kNow).value;
    const std::int32_t b = store->CreateAccount("pw", kNow).value;
    const std::int32_t c = store->CreateAccount("pw", kNow).value;
    for (const RedeemCodeRecord& code :
         {Code("GIFT", "10000|500;2001|2", 2), Code("SOON", "2001|1", 0, kNow + 100),
          Code("LAST-DAY", "2002|1", 0, 0, kNow), Code("FOREVER", "10000|1")}) {
        const auto added = store->AddRedeemCode(code);
        ASSERT_TRUE(added.Ok());
        EXPECT_TRUE(added.value) << code.code;
    }

    struct Step {
        const char* what;
        std::int32_t uid;
        const char* code;
        const char* request;
        std::int64_t now;
        Verdict verdict;
        const char* rewards;
    };
    const Step steps[] = {
        {"the first redemption", a, "GIFT", "request-of-a-0001", kNow, Verdict::Paid,
         "10000|500;2001|2"},
        {"its answer was lost: the same request again", a, "GIFT", "request-of-a-0001", kNow + 5,
         Verdict::PaidBefore, "10000|500;2001|2"},
        {"the same account with another request", a, "GIFT", "request-of-a-0002", kNow,
         Verdict::Used, ""},
        {"another account", b, "GIFT", "request-of-b-0001", kNow, Verdict::Paid,
         "10000|500;2001|2"},
        {"a third account past the total", c, "GIFT", "request-of-c-0001", kNow, Verdict::UsedUp,
         ""},
        {"no such code", a, "NOPE", "request-of-a-0003", kNow, Verdict::Unknown, ""},
        {"before it begins", a, "SOON", "request-of-a-0004", kNow + 99, Verdict::NotYetValid, ""},
        {"once it has begun", a, "SOON", "request-of-a-0004", kNow + 100, Verdict::Paid, "2001|1"},
        {"at its end", a, "LAST-DAY", "request-of-a-0005", kNow, Verdict::Expired, ""},
        {"the second before its end", b, "LAST-DAY", "request-of-b-0002", kNow - 1, Verdict::Paid,
         "2002|1"},
        {"a lost answer sent again after the end", b, "LAST-DAY", "request-of-b-0002", kNow + 900,
         Verdict::PaidBefore, "2002|1"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const auto redeemed = store->Redeem(step.uid, step.code, step.request, step.now);
        ASSERT_TRUE(redeemed.Ok());
        EXPECT_EQ(redeemed.value.verdict, step.verdict);
        EXPECT_EQ(redeemed.value.rewards, step.rewards);
    }
    EXPECT_EQ(store->Redeem(c + 100, "FOREVER", "request-of-nobody", kNow).status, Status::Missing);

    // A code of a name already there is not added, nor changed.
    const auto again = store->AddRedeemCode(Code("GIFT", "10000|99999"));
    ASSERT_TRUE(again.Ok());
    EXPECT_FALSE(again.value);

    // A request sent again gets what was paid, even once the studio changed the rewards.
    Query("UPDATE redeem_codes SET rewards = '10000|1' WHERE code = 'GIFT'");
    EXPECT_EQ(store->Redeem(a, "GIFT", "request-of-a-0001", kNow).value.rewards,
              "10000|500;2001|2");

    const auto listed = store->RedeemCodes();
    ASSERT_TRUE(listed.Ok());
    std::vector<std::pair<std::string, std::int64_t>> counts;
    for (const RedeemCodeRecord& code : listed.value)
        counts.emplace_back(code.code, code.redemptions);
    EXPECT_EQ(counts, (std::vector<std::pair<std::string, std::int64_t>>{
                          {"FOREVER", 0}, {"GIFT", 2}, {"LAST-DAY", 1}, {"SOON", 1}}));
    const auto last = std::find_if(listed.value.begin(), listed.value.end(),
                                   [](const auto& code) { return code.code == "LAST-DAY"; });
    ASSERT_NE(last, listed.value.end());
    EXPECT_EQ(last->rewards, "2002|1");
    EXPECT_EQ(last->validUntil, kNow);
    EXPECT_EQ(last->created, kNow - 50);
}

TEST_P(RedeemCodeStoreTest, RedemptionsThatMeetOnTwoServersNeverPassTheTotal) {
    // Two stores on one database are two servers behind it.
    auto one = OpenOrFail();
    auto two = OpenOrFail();
    ASSERT_TRUE(one && two);
    constexpr int kAccounts = 24;
    constexpr std::int64_t kTotal = 5;
    ASSERT_TRUE(one->AddRedeemCode(Code("RACE", "10000|1", kTotal)).value);
    std::vector<std::int32_t> uids;
    for (int i = 0; i < kAccounts; ++i) uids.push_back(one->CreateAccount("pw", kNow).value);

    // Every account sends its request to both servers at once, as a game whose first
    // answer was lost and that sent the same request again.
    std::vector<Verdict> verdicts(2 * kAccounts);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2 * kAccounts; ++t)
        threads.emplace_back([&, t] {
            ServerStore& store = t % 2 == 0 ? *one : *two;
            const std::int32_t uid = uids[static_cast<std::size_t>(t / 2)];
            const auto redeemed =
                store.Redeem(uid, "RACE", "request-" + std::to_string(uid) + "-000000", kNow);
            if (!redeemed.Ok()) ++failures;
            verdicts[static_cast<std::size_t>(t)] = redeemed.value.verdict;
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);

    int paid = 0;
    for (int i = 0; i < kAccounts; ++i) {
        SCOPED_TRACE(i);
        const Verdict first = verdicts[static_cast<std::size_t>(2 * i)];
        const Verdict second = verdicts[static_cast<std::size_t>(2 * i + 1)];
        const int paidNow = (first == Verdict::Paid) + (second == Verdict::Paid);
        EXPECT_LE(paidNow, 1) << "an account is paid once";
        if (paidNow == 1)
            EXPECT_TRUE(first == Verdict::PaidBefore || second == Verdict::PaidBefore);
        else
            EXPECT_TRUE(first == Verdict::UsedUp && second == Verdict::UsedUp);
        paid += paidNow;
    }
    EXPECT_EQ(paid, kTotal);
    EXPECT_EQ(Query("SELECT count(*) FROM redemptions"), std::to_string(kTotal));
    EXPECT_EQ(two->RedeemCodes().value.at(0).redemptions, kTotal);
}

TEST_P(RedeemCodeStoreTest, AStoreOfTheVersionBeforeGainsTheCodesAndKeepsWhatItHeld) {
    std::int32_t uid = 0;
    {
        auto store = OpenOrFail();
        ASSERT_TRUE(store);
        uid = store->CreateAccount("KeptPassword", kNow).value;
        ASSERT_EQ(store->SaveArchive(uid, {7, "kept", "check", kNow, 0}), Status::Ok);
    }
    // The tables as the server before the redeem codes left them.
    Query(GetParam() == StoreKind::Sqlite
              ? "DROP TABLE redemptions; DROP TABLE redeem_codes; UPDATE schema_version SET "
                "version = 3; PRAGMA user_version = 3"
              : "DROP FUNCTION quistel_redeem; DROP TABLE redemptions; DROP TABLE redeem_codes; "
                "UPDATE schema_version SET version = 3");
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        auto store = OpenOrFail();
        ASSERT_TRUE(store);
        EXPECT_EQ(Query("SELECT max(version) FROM schema_version"),
                  std::to_string(ServerStore::kSchemaVersion));
        EXPECT_EQ(store->Password(uid).value, "KeptPassword");
        EXPECT_EQ(store->LoadArchive(uid).value.archive, "kept");
        if (opening == 1) {
            ASSERT_TRUE(store->AddRedeemCode(Code("AFTER", "10000|3")).value);
        }
        const auto redeemed = store->Redeem(uid, "AFTER", "request-after-0001", kNow);
        ASSERT_TRUE(redeemed.Ok());
        EXPECT_EQ(redeemed.value.verdict, opening == 1 ? Verdict::Paid : Verdict::PaidBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, RedeemCodeStoreTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), KindName);

}  // namespace
}  // namespace quistel::test
