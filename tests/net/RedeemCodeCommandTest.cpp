/*
 * Follows a gift code from the typed text to the gold in the save, mostly against a server that
 * answers as told and once against a real GameServer. The command notes a request id in the ledger
 * before sending, keeps it while the outcome is open and drops it on a definite answer. A lost
 * answer therefore leads to the same id going out again, and the server can repeat the reward
 * without it being paid twice. Gold, ledger and account are shared state, reached through
 * QuistelGame, its storage and NetworkFun. Boot() loads the game again from disk, which shows what
 * was really written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/CsvController.h"
#include "config/LoadingGameConf.h"
#include "core/IPlayerBaseSystem.h"
#include "core/IStorage.h"
#include "core/QuistelGame.h"
#include "engine/ResourceLoader.h"
#include "net/AccRecCode.h"
#include "net/AuthHelper.h"
#include "net/LoginSecrets.h"
#include "net/NetTestSupport.h"
#include "net/NetUtilsEx.h"
#include "net/RedeemCodeCommand.h"
#include "net/RedeemCodeLedger.h"
#include "net/RedeemCodeText.h"
#include "net/TestHttpServer.h"
#include "net/quistel.pb.h"
#include "save/KeyValueFile.h"
#include "server/GameServer.h"
#include "support/ProgramRun.h"

namespace quistel::test {
namespace {

using Result = RedeemOutcome::Result;
constexpr int kUid = 4242;
// The item whose count arrives as money, so a reward of it can be read back through Gold().
constexpr int kGold = 10000;

// Takes a plain number so that a test can also send a code the enum does not have, such as 77.
std::string Answer(int code, const std::vector<std::pair<int, int>>& rewards = {}) {
    quistel::RRedeemCode answer;
    answer.set_code(code);
    for (const auto& [item, count] : rewards) {
        auto* reward = answer.add_rewards();
        reward->set_item(item);
        reward->set_count(count);
    }
    return answer.SerializeAsString();
}

std::string Answer(AccRecCode code, const std::vector<std::pair<int, int>>& rewards = {}) {
    return Answer(static_cast<int>(code), rewards);
}

// The game on the small table set, logged in as a guest, its requests going to a server
// that answers as each test tells it.
class RedeemCodeCommandTest : public NetFixture {
  protected:
    // The order matters: the table directory must be known before the tables are read, and the
    // tables must be there before the game starts.
    void SetUp() override {
        NetFixture::SetUp();
        ResourceLoader::Get().SetGroupDir("textasset", QUISTEL_TEST_FIXTURES "/player");
        LoadingGameConf::Instance().sceneExpDict =
            CsvController::LoadCsvData<SceneExp>("HouseLv", false, false);
        Boot();
        LogInAsGuest(kUid);
        PointAt(server_.BaseUrl());
    }
    // Requests are dropped first, so that no late answer is handled while the game is being taken
    // down. The tables and directories go after the game that uses them.
    void TearDown() override {
        HTTPController::Reset();
        QuistelGame::Reset();
        LoadingGameConf::Instance().sceneExpDict.clear();
        ResourceLoader::Get().ClearGroupDirs();
        NetworkFun::Reset();
        NetFixture::TearDown();
    }

    // A start of the game on the save on disk.
    static void Boot() {
        // The running game and the cached file are both discarded before loading, so what a test
        // sees afterwards comes from disk and not from memory.
        QuistelGame::Reset();
        KeyValueFile::ResetDefault();
        KeyValueFile::Default().CacheFile();
        QuistelGame::InitData();
    }

    static int Gold() {
        return QuistelGame::Interface().GetSystem<IPlayerBaseSystem>()->GetMoney();
    }
    // Built anew at each call, because Boot() replaces the game and with it the storage the ledger
    // works on.
    static RedeemCodeLedger Ledger() {
        return RedeemCodeLedger(*QuistelGame::Interface().GetUtility<IStorage>());
    }

    // Sends the code and runs its answer; the outcome, or nothing when `done` did not run.
    std::optional<RedeemOutcome> Redeem(const std::string& code) {
        std::optional<RedeemOutcome> outcome;
        int calls = 0;
        QuistelGame::Interface().SendCommand(RedeemCodeCommand(code, [&](const RedeemOutcome& o) {
            outcome = o;
            ++calls;
        }));
        EXPECT_TRUE(Idle());
        // Only a second call is an error here. A callback that never ran shows as an empty
        // outcome, which the caller has to check.
        EXPECT_LE(calls, 1);
        return outcome;
    }

    // The request ids the server was sent, in order.
    std::vector<std::string> RequestIds() {
        // The server's record covers the whole test, so back() is the id of the latest request.
        std::vector<std::string> ids;
        for (const std::string& body : server_.Received("redeem-code")) {
            quistel::RedeemCode request;
            EXPECT_TRUE(request.ParseFromString(body));
            ids.push_back(request.request());
        }
        return ids;
    }

    TestHttpServer server_;
};

TEST_F(RedeemCodeCommandTest, OnlyAReadablePayingAnswerPaysAndOnlyADefiniteOneEndsTheRequest) {
    struct Case {
        const char* what;
        TestHttpServer::Answer answer;
        Result result;
        int goldPaid;
        // Whether the next try of the code goes under the same request id.
        bool requestKept;
    };
    // The id is dropped once the server has settled the code, whether paid or refused. It is kept
    // when nothing was settled: no answer, an unreadable one, a wrong password or a plea to wait.
    // A paying answer counts as a whole, so the rewards 9 and -9 pay nothing instead of 9. The
    // unknown code 77 pays nothing either, though its reward is well formed.
    const Case cases[] = {
        {"paid", {200, Answer(AccRecCode::Suc, {{kGold, 300}})}, Result::Paid, 300, false},
        {"paid before, to this request",
         {200, Answer(AccRecCode::CodePaidBefore, {{kGold, 40}})},
         Result::Paid,
         40,
         false},
        {"unknown", {200, Answer(AccRecCode::CodeUnknown)}, Result::Unknown, 0, false},
        {"refused as malformed", {200, Answer(AccRecCode::DataInvalid)}, Result::Unknown, 0, false},
        {"used", {200, Answer(AccRecCode::CodeUsed)}, Result::Used, 0, false},
        {"not yet valid", {200, Answer(AccRecCode::CodeNotYetValid)}, Result::Expired, 0, false},
        {"expired", {200, Answer(AccRecCode::CodeExpired)}, Result::Expired, 0, false},
        {"used up", {200, Answer(AccRecCode::CodeUsedUp)}, Result::LimitReached, 0, false},
        {"too many requests", {200, Answer(AccRecCode::TryLater)}, Result::TryLater, 0, true},
        {"a wrong password", {200, Answer(AccRecCode::PswError)}, Result::NoAccount, 0, true},
        {"no answer but a status", {502, ""}, Result::NoNetwork, 0, true},
        {"a body that is no answer",
         {200, std::string("\x0a\xff\xff garbage", 11)},
         Result::BadAnswer,
         0,
         true},
        {"a result code nobody knows", {200, Answer(77, {{kGold, 5}})}, Result::BadAnswer, 0, true},
        {"paid without rewards", {200, Answer(AccRecCode::Suc)}, Result::BadAnswer, 0, true},
        {"paid a negative count",
         {200, Answer(AccRecCode::Suc, {{kGold, 9}, {kGold, -9}})},
         Result::BadAnswer,
         0,
         true},
        {"paid a zero item", {200, Answer(AccRecCode::Suc, {{0, 9}})}, Result::BadAnswer, 0, true},
        {"paid too many rewards",
         {200, Answer(AccRecCode::Suc, std::vector<std::pair<int, int>>(17, {kGold, 1}))},
         Result::BadAnswer,
         0,
         true},
    };
    int code = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row uses a code of its own, since a request kept by an earlier row would otherwise
        // be sent again under its old id.
        const std::string typed = "CODE-" + std::to_string(++code);
        server_.On("redeem-code", c.answer);
        // Gold carries over from row to row, so each payment is measured from the amount just
        // before it.
        const int before = Gold();
        const auto outcome = Redeem(typed);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->result, c.result);
        EXPECT_EQ(Gold(), before + c.goldPaid);
        if (c.goldPaid != 0) {
            ASSERT_EQ(outcome->rewards.size(), 1u);
            EXPECT_EQ(outcome->rewards[0].itemId, kGold);
            EXPECT_EQ(outcome->rewards[0].count, c.goldPaid);
        }
        const auto first = RequestIds().back();
        // The second try shows whether the id was kept. Its answer is a definite one, so no
        // waiting request is left behind for the next row.
        server_.On("redeem-code", {200, Answer(AccRecCode::CodeUsed)});
        Redeem(typed);
        EXPECT_EQ(RequestIds().back() == first, c.requestKept);
    }
}

TEST_F(RedeemCodeCommandTest, AnAnswerLostOnTheWayIsPaidOnceWhenTheSameRequestGoesAgain) {
    const int start = Gold();
    // The server redeemed it, but its answer never reached the game.
    server_.On("redeem-code", {504, ""});
    // A gateway error leaves open whether the code was redeemed, so nothing is paid and the
    // request stays in the ledger.
    EXPECT_EQ(Redeem("gift-2024")->result, Result::NoNetwork);
    EXPECT_EQ(Gold(), start);

    server_.On("redeem-code", {200, Answer(AccRecCode::CodePaidBefore, {{kGold, 500}})});
    // Typed with other case and with blanks around it, the code is still the same one, so the
    // waiting request is found and sent again.
    const auto paid = Redeem(" GIFT-2024 ");
    EXPECT_EQ(paid->result, Result::Paid);
    EXPECT_EQ(Gold(), start + 500);
    const auto ids = RequestIds();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], ids[1]) << "the same request went again";
    EXPECT_TRUE(RedeemCodeText::IsRequestId(ids[0])) << ids[0];

    // The same answer coming once more pays nothing more, and a new try is a new request.
    server_.On("redeem-code", {200, Answer(AccRecCode::CodeUsed)});
    EXPECT_EQ(Redeem("GIFT-2024")->result, Result::Used);
    EXPECT_NE(RequestIds().back(), ids[0]);
    EXPECT_EQ(Gold(), start + 500);

    // What was paid is on disk with the paid request, written together.
    Boot();
    EXPECT_EQ(Gold(), start + 500);
    // The gold and the paid mark must both survive the restart. Gold without the mark would let a
    // repeated answer pay again, and the mark without the gold would lose the reward.
    EXPECT_TRUE(Ledger().IsPaid(ids[0]));
}

TEST_F(RedeemCodeCommandTest, AnAnswerForARequestAlreadyPaidPaysNothingMore) {
    const int start = Gold();
    const std::string id = RedeemCodeLedger::NewRequestId();
    // A save that kept the request waiting though its rewards were paid.
    Ledger().AddPending(kUid, "GIFT", id);
    // Now the same id is both waiting and paid.
    Ledger().MarkPaid(id);
    server_.On("redeem-code", {200, Answer(AccRecCode::CodePaidBefore, {{kGold, 500}})});
    // The player is told it was paid, though this answer adds no gold, because the ledger already
    // knows the id.
    EXPECT_EQ(Redeem("gift")->result, Result::Paid);
    EXPECT_EQ(RequestIds(), std::vector<std::string>{id});
    EXPECT_EQ(Gold(), start);
}

TEST_F(RedeemCodeCommandTest, AWaitingRequestOfAHandEditedSaveThatIsNoRequestGoesAsANewOne) {
    auto& storage = *QuistelGame::Interface().GetUtility<IStorage>();
    struct Case {
        const char* what;
        SaveJson entry;
    };
    // An entry must be an object whose request is text that passes as an id. The rows break this
    // with a forbidden character, an empty text, a number, and an entry that is no object at all.
    const Case cases[] = {
        {"an id the server refuses", {{"uid", kUid}, {"code", "GIFT"}, {"request", "x'"}}},
        {"an empty id", {{"uid", kUid}, {"code", "GIFT"}, {"request", ""}}},
        {"an id that is a number", {{"uid", kUid}, {"code", "GIFT"}, {"request", 7}}},
        {"no entry at all", "GIFT"},
    };
    const int start = Gold();
    int paid = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the whole list, so the damaged entry is the only one the command can find.
        storage.Save("RedeemPending", SaveJson::array({c.entry}));
        server_.On("redeem-code", {200, Answer(AccRecCode::Suc, {{kGold, 10}})});
        EXPECT_EQ(Redeem("gift")->result, Result::Paid);
        // Each row pays 10 on top of the ones before it, so the third row expects start + 30.
        EXPECT_EQ(Gold(), start + 10 * ++paid);
        EXPECT_TRUE(RedeemCodeText::IsRequestId(RequestIds().back())) << RequestIds().back();
        // What can never go is not kept either.
        EXPECT_EQ(storage.Load<SaveJson>("RedeemPending", SaveJson()), SaveJson::array());
    }
}

TEST_F(RedeemCodeCommandTest, ARestartWhileTheRequestIsUnderWaySendsTheSameRequestAgain) {
    const int start = Gold();
    // With a delay of 5000 the answer is still outstanding when the game is ended below.
    server_.On("redeem-code", {200, Answer(AccRecCode::Suc, {{kGold, 500}}), 5000});
    bool answered = false;
    QuistelGame::Interface().SendCommand(
        RedeemCodeCommand("GIFT", [&](const RedeemOutcome&) { answered = true; }));
    // The game ends before the answer comes, and starts again from its save.
    HTTPController::Reset();
    // The engine goes as well, so nothing queued in the old run can reach the new one; the check
    // on answered relies on that.
    Engine::Reset();
    Boot();
    EXPECT_FALSE(answered);
    // Read after the restart, so the id can only have come from disk.
    const auto pending = Ledger().Pending(kUid, "GIFT");
    ASSERT_TRUE(pending) << "the request was on disk before it went";

    server_.On("redeem-code", {200, Answer(AccRecCode::CodePaidBefore, {{kGold, 500}})});
    EXPECT_EQ(Redeem("gift")->result, Result::Paid);
    // The first one may have been cut before it reached the server.
    for (const std::string& id : RequestIds()) EXPECT_EQ(id, *pending);
    EXPECT_EQ(RequestIds().back(), *pending);
    // Two requests may have gone out for 500 each, but the shared id makes them one payment.
    EXPECT_EQ(Gold(), start + 500);
}

TEST_F(RedeemCodeCommandTest, AnAnswerThatComesAfterTheAccountChangedPaysNobody) {
    // The delay leaves time to change the account before the answer arrives.
    server_.On("redeem-code", {200, Answer(AccRecCode::Suc, {{kGold, 500}}), 300});
    std::optional<RedeemOutcome> outcome;
    QuistelGame::Interface().SendCommand(
        RedeemCodeCommand("GIFT", [&](const RedeemOutcome& o) { outcome = o; }));
    // Another player logs in while the answer is on its way: the game unloads the first
    // one's data and loads the next one's.
    QuistelGame::Reset();
    LogInAsGuest(kUid + 1);
    QuistelGame::InitData();
    // Taken after the second player's data is in place, since it is this player who must not
    // receive the 500.
    const int start = Gold();
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(outcome);
    // The callback still runs, so whoever is waiting for the outcome gets one even though nothing
    // is paid.
    EXPECT_EQ(outcome->result, Result::NoAccount);
    EXPECT_EQ(Gold(), start);
    EXPECT_TRUE(Ledger().AllPending(kUid + 1).empty());
}

TEST_F(RedeemCodeCommandTest, WhatCannotBeSentIsToldAtOnceAndNothingGoesOut) {
    // The delay keeps the first request open long enough for the second code to meet it.
    server_.On("redeem-code", {200, Answer(AccRecCode::Suc, {{kGold, 1}}), 300});
    struct Case {
        const char* what;
        std::string code;
        Result result;
    };
    // Blanks are stripped before the check for an empty code, including those beyond plain ASCII.
    // A code that is too long or has characters outside the allowed set gets the same result as
    // one the server does not know, but without a request.
    const Case cases[] = {
        {"empty", "", Result::Empty},
        {"blanks only", " \t\xE3\x80\x80", Result::Empty},
        {"invisible blanks only", "\xC2\xA0\xE2\x80\x8B", Result::Empty},
        {"too long", std::string(33, 'A'), Result::Unknown},
        {"odd characters", "GIFT'; --", Result::Unknown},
        {"Chinese", "礼包", Result::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Redeem(c.code)->result, c.result);
    }
    EXPECT_TRUE(RequestIds().empty());

    // One under way: another waits its turn.
    std::optional<RedeemOutcome> first;
    QuistelGame::Interface().SendCommand(
        RedeemCodeCommand("FIRST", [&](const RedeemOutcome& o) { first = o; }));
    // Redeem() also waits for the network to go idle, so the answer to FIRST arrives inside this
    // call and can be read on the next line.
    EXPECT_EQ(Redeem("SECOND")->result, Result::Busy);
    EXPECT_EQ(first->result, Result::Paid);
    EXPECT_EQ(RequestIds().size(), 1u);

    // Takes away the account alone and leaves the game loaded. The command must notice this before
    // sending, so the count stays at one.
    NetworkFun::Instance().CurrRAL.reset();
    EXPECT_EQ(Redeem("GIFT")->result, Result::NoAccount);
    EXPECT_EQ(RequestIds().size(), 1u);
}

TEST_F(RedeemCodeCommandTest, ALocalGameRedeemsACodeAddedToItsServersDatabaseOnce) {
    // The server the game starts for itself, on the database in its data folder.
    ServerOptions options;
    // The codes program below is given the same path, so it and the server work on one database.
    options.dbPath = (DataDir() / "local-server.db").string();
    // Tokens and password ciphers only match if both sides use the same secrets, so the server
    // gets the ones the game is using.
    options.secrets = LoginSecrets::Current();
    GameServer local(std::move(options));
    std::string error;
    ASSERT_TRUE(local.Start(&error)) << error;
    PointAt(local.BaseUrl());
    // The code is added while the server is already running, so redeeming it also shows that no
    // restart is needed. The reward text stands for 1000 of item 10000.
    const ProgramRun added = RunCommand(ServerProgram() + " codes add try-me '10000|1000' --db '" +
                                        (DataDir() / "local-server.db").string() + "'");
    ASSERT_EQ(added.exitCode, 0) << added.output;

    const std::int64_t ut = NetworkFun::Instance().getUT();
    quistel::AuthLogin registration;
    registration.set_ut(ut);
    registration.set_token(AuthHelper::LoginToken(ut));
    // The account from SetUp() is not known to this server's new database, so a real one is
    // registered over the same connection the game uses.
    HTTPController::Get().SendHttpReq("visitor-reg", registration, [](const std::string& body) {
        auto answer = NetUtilsEx::Deserialize<quistel::RAuthLogin>(body);
        // A failed ASSERT inside a lambda leaves only the lambda; the test itself goes on, still
        // with the old account.
        ASSERT_TRUE(answer && answer->code() == 1);
        // The password arrives ciphered under the answer's ut and has to be deciphered before it
        // is kept, since later identities are digests of the plain one.
        answer->set_pwd(AuthHelper::DecryptB64Pwd(answer->pwd(), answer->ut()));
        NetworkFun::Instance().setRAuthLogin(*answer);
    });
    ASSERT_TRUE(Idle());

    const int start = Gold();
    // Written in yet another case than the one it was added with; the server must find it all the
    // same.
    const auto paid = Redeem("Try-Me");
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->result, Result::Paid);
    EXPECT_EQ(Gold(), start + 1000);
    // The earlier payment was final, so this goes out as a new request, and the server, keeping
    // track by account, reports the code as used.
    EXPECT_EQ(Redeem("TRY-ME")->result, Result::Used);
    EXPECT_EQ(Redeem("NOT-MADE")->result, Result::Unknown);
    EXPECT_EQ(Gold(), start + 1000);
    // The client side is dropped before the server stops, so no request is left talking to a
    // server that is gone.
    HTTPController::Reset();
    local.Stop();
}

}  // namespace
}  // namespace quistel::test
