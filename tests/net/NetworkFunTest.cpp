/*
 * Drives the HTTP side of the account and archive code against a test server and checks both what
 * is sent and what the callbacks receive. Most tests follow one path: set an answer under a route
 * name, start a call on NetworkFun, let Idle() run it through, then decode the recorded request
 * body and compare the captured result. The identity comes from shared state, namely NetworkFun's
 * CurrRAL, the credential store and EnterGameWin::CurLoginAcType, so the order of logging in and
 * asking for it matters. The first test needs no server and covers the text form of a guest
 * account. Several tests also capture the log, to check its messages and that no password shows up
 * in them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "net/AuthHelper.h"
#include "net/NetTestSupport.h"
#include "net/NetUtils.h"
#include "net/NetUtilsEx.h"
#include "net/NetworkFun.h"
#include "net/TestHttpServer.h"
#include "net/quistel.pb.h"
#include "platform/CredentialStore.h"
#include "platform/Log.h"

namespace quistel {
namespace {

using Answer = test::TestHttpServer::Answer;

template <class T>
std::string Encoded(const T& message) {
    return message.SerializeAsString();
}

// The smallest answer, with nothing but a result code; both the archive upload and the real-name
// check are answered with it.
quistel::RCode Code(int code) {
    quistel::RCode answer;
    answer.set_code(code);
    return answer;
}

// The ut, uid and pwd columns are compared only when ok is true; the refused rows fill them with
// zeros that nothing reads.
struct StrToRCase {
    const char* text;
    bool ok;
    int ut;
    int uid;
    const char* pwd;
};

TEST(NetworkFunStrToRTest, SplitsAtTheFirstTwoUnderscoresAndRefusesMalformedEntries) {
    // The first underscore ends ut, the second ends uid, and the rest is the password, so
    // "pa_ss_word_" keeps its own underscores. An empty password passes as long as the second
    // underscore is there. Both numbers must fit 32 bits: 2147483647 is taken and 2147483648 is
    // refused. A minus sign is allowed, but a leading plus or blank is not.
    const StrToRCase cases[] = {
        {"1690000000_4242_secret", true, 1'690'000'000, 4242, "secret"},
        {"1690000000_4242_pa_ss_word_", true, 1'690'000'000, 4242, "pa_ss_word_"},
        {"1690000000_4242_", true, 1'690'000'000, 4242, ""},
        {"-5_-7_x", true, -5, -7, "x"},
        {"2147483647_1_x", true, 2'147'483'647, 1, "x"},
        {"", false, 0, 0, ""},
        {"1690000000", false, 0, 0, ""},
        {"1690000000_4242", false, 0, 0, ""},
        {"_4242_secret", false, 0, 0, ""},
        {"1690000000__secret", false, 0, 0, ""},
        {"16900x0000_4242_secret", false, 0, 0, ""},
        {"1690000000_42a42_secret", false, 0, 0, ""},
        {" 1690000000_4242_secret", false, 0, 0, ""},
        {"+1690000000_4242_secret", false, 0, 0, ""},
        {"2147483648_4242_secret", false, 0, 0, ""},
        {"1690000000_99999999999_secret", false, 0, 0, ""},
    };
    for (const auto& c : cases) {
        // A fresh capture for each row, so that the refusal message of an earlier row cannot
        // satisfy the check of a later one.
        ScopedLogCapture log;
        auto ral = NetworkFun::StrToR(c.text);
        ASSERT_EQ(ral.has_value(), c.ok) << '"' << c.text << '"';
        if (!c.ok) {
            EXPECT_TRUE(log.Contains("游客账号记录格式不对")) << c.text;
            // A malformed entry may still hold a real password, so the message that reports it
            // must not quote the entry.
            for (const auto& line : log.Texts())
                EXPECT_EQ(line.find("secret"), std::string::npos) << line;
            continue;
        }
        EXPECT_EQ(ral->ut(), c.ut);
        EXPECT_EQ(ral->uid(), c.uid);
        EXPECT_EQ(ral->pwd(), c.pwd);
        // Writing the account back must give the very text that was read, including the trailing
        // underscore of an empty password; otherwise a stored account would change on its next
        // save.
        EXPECT_EQ(NetworkFun::RToStr(*ral), c.text);
    }
}

// The base set-up runs first and the requests are pointed at the server afterwards. GoogleTest
// builds a new fixture object for each test, so each one starts with its own server and no
// recorded requests.
class NetworkFunTest : public test::NetFixture {
  protected:
    void SetUp() override {
        NetFixture::SetUp();
        PointAt(server.BaseUrl());
    }
    test::TestHttpServer server;
};

TEST_F(NetworkFunTest, TheIdentityIsTheWeChatAccountOnlyWhenLoggedInThroughWeChatAndStored) {
    EXPECT_FALSE(NetUtils::GetUserAuth()) << "no account at all";

    LogInAsGuest(4242, "guest_pass");
    // The identity's ut comes from this clock at the moment of asking, not from the time of the
    // login, which is why the clock is set after logging in.
    Clock().SetUnixSeconds(1'700'000'100);
    auto guest = NetUtils::GetUserAuth();
    ASSERT_TRUE(guest);
    EXPECT_EQ(guest->ut(), 1'700'000'100);
    EXPECT_EQ(guest->uid(), 4242);
    // The identity carries a digest over password, time and uid in place of the password, so it
    // changes with the second it was made in.
    EXPECT_EQ(guest->pwd(), AuthHelper::PasswordDigest("guest_pass", 1'700'000'100, 4242));

    // WeChat chosen but nothing stored: the guest account still speaks.
    EnterGameWin::CurLoginAcType = LoginAcType::WeiXin;
    ASSERT_TRUE(NetUtils::GetUserAuth());
    EXPECT_EQ(NetUtils::GetUserAuth()->uid(), 4242);

    ASSERT_TRUE(CredentialStore::Get().SetString("wxinfo", WxInfo{"小明", 77, "wx_pass"}.ToJson()));
    // Five seconds on from 1'700'000'100 the digest must be made with 1'700'000'105, which shows
    // that the identity is built anew at each call and not kept from the guest one.
    Clock().Advance(5);
    auto wx = NetUtils::GetUserAuth();
    ASSERT_TRUE(wx);
    EXPECT_EQ(wx->uid(), 77);
    EXPECT_EQ(wx->pwd(), AuthHelper::PasswordDigest("wx_pass", 1'700'000'105, 77));
    // Asking for the identity also fills CurWxInfo from the stored record.
    ASSERT_TRUE(NetUtils::CurWxInfo);
    EXPECT_EQ(NetUtils::CurWxInfo->Name, "小明");

    // A guest login ignores the stored WeChat account.
    EnterGameWin::CurLoginAcType = LoginAcType::Guest;
    EXPECT_EQ(NetUtils::GetUserAuth()->uid(), 4242);
}

TEST_F(NetworkFunTest, ABrokenWeChatRecordIsIgnoredWithoutLoggingIt) {
    // Each text breaks a different rule: it is not JSON, not an object, has its Uid as text, has
    // no Uid, or has a Uid beyond 32 bits.
    const char* broken[] = {"not json", "[1,2]", R"({"Name":"a","Uid":"77","Pwd":"wx_pass"})",
                            R"({"Name":"a","Pwd":"wx_pass"})",
                            R"({"Name":"a","Uid":99999999999,"Pwd":"wx_pass"})"};
    for (const char* text : broken) {
        ASSERT_TRUE(CredentialStore::Get().SetString("wxinfo", text));
        ScopedLogCapture log;
        EXPECT_FALSE(NetUtils::TryGetWxInfo()) << text;
        // A refused record must leave no half-read account behind for other code to pick up.
        EXPECT_FALSE(NetUtils::CurWxInfo);
        for (const auto& line : log.Texts())
            EXPECT_EQ(line.find("wx_pass"), std::string::npos) << line;
    }
}

TEST_F(NetworkFunTest, SetRAuthLoginKeepsTheAccountAndItsCredentialEntry) {
    quistel::RAuthLogin ral;
    ral.set_ut(1'690'000'000);
    ral.set_uid(31);
    // The underscore is part of the password. It goes into the entry unescaped, which works only
    // because StrToR stops splitting after the second underscore.
    ral.set_pwd("p_w");
    NetworkFun::Instance().setRAuthLogin(ral);
    ASSERT_TRUE(NetworkFun::Instance().CurrRAL);
    EXPECT_EQ(NetworkFun::Instance().CurrRAL->uid(), 31);
    EXPECT_EQ(CredentialStore::Get().GetString("GUEST_SAVE"), "1690000000_31_p_w");
}

TEST_F(NetworkFunTest, SaveDataSendsTheArchiveWithItsCheckAndReportsTheAnswer) {
    LogInAsGuest();
    server.On("save-archive", Answer{200, Encoded(Code(1)), 0});
    // Kept in a variable because its digest is searched for in the log further down; a second call
    // could give another digest if the clock had moved.
    auto auth = *NetUtils::GetUserAuth();
    std::optional<UploadResult> result;
    ScopedLogCapture log;
    NetworkFun::Instance().SaveData(auth, R"({"GameData":"{}"})", 1'700'000'321,
                                    [&result](UploadResult r) { result = r; });
    // Checked before Idle(), so the version is taken over when the upload starts and not when the
    // server confirms it.
    EXPECT_EQ(NetworkFun::Instance().currSaveVer, 1'700'000'321);
    ASSERT_TRUE(Idle());
    // An empty optional differs from any value, so this also fails when the callback never ran.
    EXPECT_EQ(result, UploadResult::Stored);
    EXPECT_TRUE(log.Contains("上传存档！"));

    ASSERT_EQ(server.Received("save-archive").size(), 1u);
    auto sent = NetUtilsEx::Deserialize<quistel::SaveArchive>(server.Received("save-archive")[0]);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->auth().uid(), 4242);
    // The version goes out twice. For a value within 32 bits, as here, both fields hold the same
    // number.
    EXPECT_EQ(sent->arch().version(), 1'700'000'321);
    EXPECT_EQ(sent->arch().version64(), 1'700'000'321);
    EXPECT_EQ(sent->arch().archive(), R"({"GameData":"{}"})");
    // The check covers the archive text together with its version, so neither can change without
    // the other side noticing.
    EXPECT_EQ(sent->arch().check(),
              AuthHelper::ArchiveCheck(R"({"GameData":"{}"})", 1'700'000'321));
    // Neither the password, its digest nor the archive check reaches the log.
    for (const auto& line : log.Texts()) {
        EXPECT_EQ(line.find("guest_pass"), std::string::npos) << line;
        EXPECT_EQ(line.find(auth.pwd()), std::string::npos) << line;
        EXPECT_EQ(line.find(sent->arch().check()), std::string::npos) << line;
    }
}

TEST_F(NetworkFunTest, AnUploadTheServerRefusesOrNeverAnswersSaysWhy) {
    LogInAsGuest();
    struct Case {
        Answer answer;
        UploadResult result;
        const char* log;
    };
    // The first two rows arrive with status 200, so the result hangs on the code in the body: 24
    // is told apart as a newer archive in the cloud, while 21 is a plain failure. An error status
    // and a body that does not decode share one message.
    const Case cases[] = {
        {{200, Encoded(Code(21)), 0}, UploadResult::Failed, "返回的Code是21"},
        {{200, Encoded(Code(24)), 0}, UploadResult::ServerHasNewer, "云端已有比版本 5 更新的存档"},
        {{500, "", 0}, UploadResult::Failed, "存档上传失败"},
        {{200, "\xff\xff\xff", 0}, UploadResult::Failed, "存档上传失败"},
    };
    for (const auto& c : cases) {
        server.On("save-archive", c.answer);
        std::optional<UploadResult> result;
        ScopedLogCapture log;
        // The version 5 is what the message expected for code 24 names.
        NetworkFun::Instance().SaveData(*NetUtils::GetUserAuth(), "{}", 5,
                                        [&result](UploadResult r) { result = r; });
        ASSERT_TRUE(Idle());
        EXPECT_EQ(result, c.result) << c.log;
        EXPECT_TRUE(log.Contains(c.log)) << c.log;
    }
}

TEST_F(NetworkFunTest, AVersionBeyond2038GoesUpAndComesBackWhole) {
    LogInAsGuest();
    server.On("save-archive", Answer{200, Encoded(Code(1)), 0});
    // Leaves the result callback out. The query below is started before this upload was given time
    // to finish, and one Idle() serves both.
    NetworkFun::Instance().SaveData(*NetUtils::GetUserAuth(), "{}", 2'200'000'000);
    quistel::Archive stored;
    stored.set_code(1);
    // The narrow field sits at its limit while the wide one holds 2'200'000'000. The reader must
    // prefer the wide one, or it would see 2'147'483'647.
    stored.set_version(std::numeric_limits<std::int32_t>::max());
    stored.set_version64(2'200'000'000);
    server.On("get-arch-v", Answer{200, Encoded(stored), 0});
    std::optional<std::int64_t> version;
    NetworkFun::Instance().GetRemoteArchiveVersion(*NetUtils::GetUserAuth(),
                                                   [&version](std::int64_t v) { version = v; });
    ASSERT_TRUE(Idle());
    auto sent = NetUtilsEx::Deserialize<quistel::SaveArchive>(server.Received("save-archive").at(0));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->arch().version64(), 2'200'000'000);
    // 2'200'000'000 does not fit the 32-bit field, so the sender puts the largest value there
    // instead of letting it wrap to a negative number.
    EXPECT_EQ(sent->arch().version(), std::numeric_limits<std::int32_t>::max());
    // The check is made from the full version, not from the capped one.
    EXPECT_EQ(sent->arch().check(), AuthHelper::ArchiveCheck("{}", 2'200'000'000));
    EXPECT_EQ(version, 2'200'000'000);
}

// An empty version means that cb must not run at all, which differs from cb running with 0.
struct VersionCase {
    const char* name;
    Answer answer;
    std::optional<std::int64_t> version;  // what cb gets
    bool failed;                 // whether onFail runs
};

TEST_F(NetworkFunTest, TheRemoteVersionIsZeroOnlyWhenTheServerHasNoArchive) {
    // Sets only the 32-bit version and leaves version64 at its default, so the "Found" row also
    // shows that the reader falls back to the narrow field.
    auto archive = [](int code, int version) {
        quistel::Archive a;
        a.set_code(code);
        a.set_version(version);
        return Encoded(a);
    };
    const VersionCase cases[] = {
        {"Found", {200, archive(1, 1'700'000'500), 0}, 1'700'000'500, false},
        {"Empty", {200, archive(23, 0), 0}, 0, false},
        {"LoadErr", {200, archive(22, 0), 0}, std::nullopt, true},
        // "There is an archive" without a version is no version to compare with.
        {"FoundWithoutAVersion", {200, archive(1, 0), 0}, std::nullopt, true},
        {"FoundBelowZero", {200, archive(1, -5), 0}, std::nullopt, true},
        {"Status500", {500, "", 0}, std::nullopt, true},
        {"Garbage", {200, "\xff\xff\xff", 0}, std::nullopt, true},
    };
    LogInAsGuest();
    for (const auto& c : cases) {
        server.On("get-arch-v", c.answer);
        std::optional<std::int64_t> version;
        bool failed = false;
        NetworkFun::Instance().GetRemoteArchiveVersion(
            *NetUtils::GetUserAuth(), [&version](std::int64_t v) { version = v; },
            [&failed](const std::string&) { failed = true; });
        ASSERT_TRUE(Idle());
        // In each row exactly one of the two callbacks is expected, so a caller waiting for either
        // is not left hanging.
        EXPECT_EQ(version, c.version) << c.name;
        EXPECT_EQ(failed, c.failed) << c.name;
    }
}

TEST_F(NetworkFunTest, LoginWXSendsTheCipheredCodeAndGivesThePlainPassword) {
    Clock().SetUnixSeconds(1'700'000'000);
    quistel::RWXAuthLogin answer;
    answer.set_code(1);
    answer.set_ut(1'699'999'000);
    answer.set_uid(77);
    // The password is ciphered with the token of the answer's own ut, 1'699'999'000, while the
    // clock stands at 1'700'000'000. Deciphering with the client's time would use the wrong key
    // and fail the check below.
    answer.set_pwd(
        AuthHelper::XXTEA::EncryptToBase64("wx_pass", AuthHelper::LoginToken(1'699'999'000)));
    answer.set_name("小明");
    server.On("wx-verify", Answer{200, Encoded(answer), 0});

    std::optional<quistel::RWXAuthLogin> got;
    NetworkFun::Instance().LoginWX("auth-code",
                                   [&got](const quistel::RWXAuthLogin& a) { got = a; });
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->pwd(), "wx_pass");
    EXPECT_EQ(got->uid(), 77);

    auto sent = NetUtilsEx::Deserialize<quistel::AuthLogin>(server.Received("wx-verify")[0]);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->ut(), 1'700'000'000);
    // In the other direction the key comes from the ut sent along in the request, so the receiver
    // can derive it from the message itself.
    auto code =
        AuthHelper::XXTEA::DecryptFromBase64(sent->token(), AuthHelper::LoginToken(1'700'000'000));
    EXPECT_EQ(code, "auth-code");

    // A refused login ends there, and the caller learns it.
    answer.set_code(5);
    // Apart from its code this is the same answer as before, with a password that can be read, so
    // only the code 5 can cause the refusal.
    server.On("wx-verify", Answer{200, Encoded(answer), 0});
    // Still holds the first login's answer; without the reset the check that nothing arrived would
    // fail.
    got.reset();
    bool failed = false;
    NetworkFun::Instance().LoginWX(
        "auth-code", [&got](const quistel::RWXAuthLogin& a) { got = a; },
        [&failed](const std::string&) { failed = true; });
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(got);
    EXPECT_TRUE(failed);
}

TEST_F(NetworkFunTest, RealNameCheckPassesTheAnswerWhateverItsCode) {
    LogInAsGuest();
    // Even code 0 goes to the ordinary callback; what the code means is left to the caller.
    server.On("cid-check", Answer{200, Encoded(Code(0)), 0});
    quistel::IdCard card;
    *card.mutable_auth() = *NetUtils::GetUserAuth();
    card.set_id("11010519491231002X");
    card.set_name("张三");
    std::optional<int> code;
    NetworkFun::Instance().RealNameCheck(card,
                                         [&code](const quistel::RCode& r) { code = r.code(); });
    ASSERT_TRUE(Idle());
    EXPECT_EQ(code, 0);
    // The card must go out byte for byte as the caller filled it, including the identity placed in
    // it.
    EXPECT_EQ(server.Received("cid-check")[0], Encoded(card));
}

// Adds the hooks through which the save code asks for the account, installed once the base fixture
// is ready.
class SaveHooksTest : public NetworkFunTest {
  protected:
    void SetUp() override {
        NetworkFunTest::SetUp();
        NetworkFun::InstallSaveHooks();
    }
};

TEST_F(SaveHooksTest, TheSaveCodeGetsItsIdentityFromTheLogin) {
    // With the hooks in place but nobody logged in, the source gives nothing.
    EXPECT_FALSE(AccountIdentitySource::Current());
    LogInAsGuest(99, "pw");
    auto identity = AccountIdentitySource::Current();
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->UID, 99);
    // The clock is not set in this test, so the digest is worked out from the UT that the identity
    // reports.
    EXPECT_EQ(identity->PWD, AuthHelper::PasswordDigest("pw", identity->UT, 99));
}

}  // namespace
}  // namespace quistel
