/*
 * Sends protobuf requests over HTTP to a running game server and checks the result codes and data
 * it answers for init, guest and WeChat login, the real-name check and archive upload and
 * download. An account-bound test first registers a guest, deciphers its password with the login
 * token of the answer's time, then signs its requests with a digest over that password, a time and
 * the user id. Test and server share the fixture's secrets, so a value built from other secrets
 * has to be refused. Where an answer cannot show the effect, tests read the database files or the
 * captured log instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <set>
#include <thread>

#include "ServerTestSupport.h"
#include "net/AccRecCode.h"
#include "net/AuthHelper.h"
#include "platform/Log.h"
#include "server/IdCardCheck.h"
#include "server/ServerStore.h"

namespace quistel::test {
namespace {

// Answers carry the result code as a plain integer, and a scoped enum does not convert to one by
// itself, so expected values go through this cast.
constexpr int Code(AccRecCode code) {
    return static_cast<int>(code);
}

// The settings the game ships with: a request built with them must not pass a server that
// was given other secrets.
LoginSecrets ShippedLikeSecrets() {
    LoginSecrets secrets;
    secrets.salt1 = "qst7A";
    secrets.salt2 = "Lx9pe";
    secrets.initModulus = 997;
    secrets.initAddend = 271;
    return secrets;
}

// Turns a right token or check into one that differs in letter case alone, to show that the server
// compares them exactly. The lambda takes unsigned char because std::toupper is undefined for
// negative values.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string rather than an error, so the caller has to check that it got something to search.
std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Adds helpers that reduce an operation to its result code, whichever message type the path
// answers with. The server, its secrets and the HTTP client come from ServerTest.
class GameServerTest : public ServerTest {
  protected:
    // The result code of any operation, read from the answer type of its path.
    int CodeOf(const std::string& path, const google::protobuf::Message& request) {
        // Goes through the raw-body form, so well-formed requests and deliberately broken ones are
        // judged by the same steps.
        return CodeOfBody(path, request.SerializeAsString());
    }

    // Posts the bytes as they are and decodes the answer by path. Without a response it records a
    // failure and returns -1, so the caller gets a number and the empty result is not
    // dereferenced.
    int CodeOfBody(const std::string& path, const std::string& body) {
        const httplib::Result result = Post(path, body);
        if (!result) {
            ADD_FAILURE() << path << ": no response";
            return -1;
        }
        // A refused operation still answers HTTP 200; the refusal is in the code inside the body.
        // A fault at the HTTP level therefore shows up here and not as an odd code.
        EXPECT_EQ(result->status, 200) << path;
        // The argument is an empty message whose type selects the decoder. A failed decode is
        // recorded but does not end the test, and the code returned then is whatever the message
        // holds.
        const auto decode = [&](auto answer) {
            EXPECT_TRUE(answer.ParseFromString(result->body))
                << path << ": the answer does not decode";
            return answer.code();
        };
        // The paths not named here, cid-check and save-archive, fall through to RCode. An
        // operation with another answer type needs its own line, or its answer is decoded as the
        // wrong message.
        if (path == "init") return decode(quistel::RInit());
        if (path == "visitor-reg") return decode(quistel::RAuthLogin());
        if (path == "wx-verify") return decode(quistel::RWXAuthLogin());
        if (path == "get-arch-v" || path == "get-archive") return decode(quistel::Archive());
        return decode(quistel::RCode());
    }

    // Serves both visitor-reg and wx-verify, which take the same message: the token field carries
    // the login token for the first and the ciphered WeChat code for the second.
    quistel::AuthLogin Login(std::int64_t ut, std::string token) const {
        quistel::AuthLogin request;
        request.set_ut(ut);
        request.set_token(std::move(token));
        return request;
    }

    // Born 1949-12-31. The weighted sum of the first 17 digits is 167, and 167 mod 11 is 2, which
    // stands for the check character X.
    static constexpr const char* kAdultCard = "11010519491231002X";
};

TEST_F(GameServerTest, InitAnswersTheReviewVersionOnlyForTheRightCheckValue) {
    // If both sets of secrets gave the same check value at this time, the "other secrets" case
    // below would be a valid request and prove nothing.
    ASSERT_NE(AuthHelper::InitMagic(kNow, secrets_),
              AuthHelper::InitMagic(kNow, ShippedLikeSecrets()));
    struct Case {
        const char* what;
        std::int64_t ut;
        std::int64_t magic;
        int code;
    };
    // The negative time shows that the check also holds below zero. In the last case both fields
    // have their proto3 default of 0, so an empty request must not pass as a matching pair.
    const Case cases[] = {
        {"now", kNow, AuthHelper::InitMagic(kNow, secrets_), 1},
        {"a time before 1970", -1234, AuthHelper::InitMagic(-1234, secrets_), 1},
        {"one off", kNow, AuthHelper::InitMagic(kNow, secrets_) + 1, Code(AccRecCode::DataInvalid)},
        {"other secrets", kNow, AuthHelper::InitMagic(kNow, ShippedLikeSecrets()),
         Code(AccRecCode::DataInvalid)},
        {"nothing set", 0, 0, Code(AccRecCode::DataInvalid)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quistel::Init request;
        request.set_ut(c.ut);
        request.set_magic(c.magic);
        const auto answer = Call<quistel::RInit>("init", request);
        EXPECT_EQ(answer.code(), c.code);
        if (c.code == 1) {
            // Asserted before at(), because at() on a key missing from a protobuf map ends the
            // whole process instead of failing this test.
            ASSERT_EQ(answer.values().count("iosAV"), 1U);
            EXPECT_EQ(answer.values().at("iosAV"), "1.0.7");
        } else {
            // A refusal must not give the version away beside the error code.
            EXPECT_TRUE(answer.values().empty());
        }
    }
}

TEST_F(GameServerTest, WithoutAReviewVersionInitAnswersAnEmptyOne) {
    // The fixture already runs a server with its usual options; this test needs one started with
    // changed options before the first request.
    ServerOptions options = Options();
    options.reviewVersion.clear();
    StartServer(options);
    quistel::Init request;
    request.set_ut(kNow);
    request.set_magic(AuthHelper::InitMagic(kNow, secrets_));
    const auto answer = Call<quistel::RInit>("init", request);
    EXPECT_EQ(answer.code(), 1);
    // The key must be present with an empty value. A missing key would be a different answer, so
    // presence is checked apart from the value.
    ASSERT_EQ(answer.values().count("iosAV"), 1U);
    EXPECT_EQ(answer.values().at("iosAV"), "");
}

TEST_F(GameServerTest, GuestRegistrationGivesAPasswordThatDeciphersWithTheLoginTokenAndLogsIn) {
    // Calls the operation directly instead of through RegisterGuest, since the ciphered answer
    // itself is under test.
    const auto answer = Call<quistel::RAuthLogin>(
        "visitor-reg", Login(kNow, AuthHelper::LoginToken(kNow, secrets_)));
    ASSERT_EQ(answer.code(), 1);
    EXPECT_EQ(answer.ut(), kNow);
    EXPECT_GT(answer.uid(), 0);
    // The password is ciphered with the login token of the answer's own time, so the client needs
    // the echoed ut to rebuild the key.
    const Guest guest{answer.uid(), AuthHelper::DecryptB64Pwd(answer.pwd(), answer.ut(), secrets_)};
    // regex_match has to cover the whole text, so this demands exactly 16 letters or digits; a
    // password deciphered with a wrong key would hardly fit.
    EXPECT_TRUE(std::regex_match(guest.password, std::regex("[A-Za-z0-9]{16}"))) << guest.password;

    // The password works: the account is known and the digest accepted (it has no archive yet).
    EXPECT_EQ(CodeOf("get-arch-v", AuthFor(guest)), Code(AccRecCode::LoadEmpty));
    // The game builds a fresh identity for every request: another time, the same password.
    EXPECT_EQ(CodeOf("get-arch-v", AuthFor(guest, kNow + 3600)), Code(AccRecCode::LoadEmpty));

    const Guest other = RegisterGuest();
    EXPECT_NE(other.uid, guest.uid);
    EXPECT_NE(other.password, guest.password);
}

TEST_F(GameServerTest, GuestRegistrationRefusesATokenThatIsNotTheLoginTokenOfItsTime) {
    // 2^40 is 1099511627776, far above the 32-bit limit of 2147483647. The token sent with it is
    // the right one for that time, so the range alone is the ground for refusal, with DataInvalid
    // instead of TokenVerifyError.
    const std::int64_t tooLate = std::int64_t{1} << 40;
    struct Case {
        const char* what;
        quistel::AuthLogin request;
        int code;
    };
    const Case cases[] = {
        {"token of another time", Login(kNow, AuthHelper::LoginToken(kNow + 1, secrets_)),
         Code(AccRecCode::TokenVerifyError)},
        {"token of other secrets", Login(kNow, AuthHelper::LoginToken(kNow, ShippedLikeSecrets())),
         Code(AccRecCode::TokenVerifyError)},
        {"upper-case token", Login(kNow, Upper(AuthHelper::LoginToken(kNow, secrets_))),
         Code(AccRecCode::TokenVerifyError)},
        {"no token", Login(kNow, ""), Code(AccRecCode::TokenVerifyError)},
        {"a time the 32-bit answer cannot carry",
         Login(tooLate, AuthHelper::LoginToken(tooLate, secrets_)), Code(AccRecCode::DataInvalid)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = Call<quistel::RAuthLogin>("visitor-reg", c.request);
        EXPECT_EQ(answer.code(), c.code);
        // Zero and empty are the proto3 defaults: a refused registration hands out neither an
        // account nor a password.
        EXPECT_EQ(answer.uid(), 0);
        EXPECT_EQ(answer.pwd(), "");
    }
}

TEST_F(GameServerTest, WeChatLoginFindsNoAccountForAWellCipheredCode) {
    const std::string token = AuthHelper::LoginToken(kNow, secrets_);
    struct Case {
        const char* what;
        std::string cipheredCode;
        int code;
    };
    // NotFoundAC is the furthest a request gets here: the code was deciphered and no account
    // belongs to it. The others stop earlier with TokenDecodeFail. "abc" is valid Base64 but
    // decodes to three bytes, fewer than the two 32-bit words that XXTEA needs at least.
    const Case cases[] = {
        {"ciphered with the login token", AuthHelper::XXTEA::EncryptToBase64("081aBcDeF", token),
         Code(AccRecCode::NotFoundAC)},
        {"ciphered with another time's token",
         AuthHelper::XXTEA::EncryptToBase64("081aBcDeF",
                                            AuthHelper::LoginToken(kNow - 60, secrets_)),
         Code(AccRecCode::TokenDecodeFail)},
        {"not Base64", "%%not-base64%%", Code(AccRecCode::TokenDecodeFail)},
        {"Base64 of no cipher", AuthHelper::Base64Encode("abc"), Code(AccRecCode::TokenDecodeFail)},
        {"empty", "", Code(AccRecCode::TokenDecodeFail)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = Call<quistel::RWXAuthLogin>("wx-verify", Login(kNow, c.cipheredCode));
        EXPECT_EQ(answer.code(), c.code);
        EXPECT_EQ(answer.uid(), 0);
        EXPECT_EQ(answer.pwd(), "");
    }
}

TEST_F(GameServerTest, AccountBoundOperationsRefuseAnUnknownUserAndAWrongDigest) {
    const Guest guest = RegisterGuest();
    // The password is the right one and the digest is made for the shifted uid, so the account
    // lookup is what refuses this user.
    const Guest stranger{guest.uid + 1000, guest.password};
    quistel::UserAuth otherTime = AuthFor(guest);
    // The digest was computed before the time is changed, so the two no longer belong together.
    otherTime.set_ut(kNow + 1);
    quistel::UserAuth otherSalt = AuthFor(guest);
    otherSalt.set_pwd(
        AuthHelper::PasswordDigest(guest.password, kNow, guest.uid, ShippedLikeSecrets()));
    quistel::UserAuth blank = AuthFor(guest);
    // An absent text field reads as empty in proto3, and an empty digest must be refused like a
    // wrong one.
    blank.clear_pwd();

    struct Case {
        const char* what;
        quistel::UserAuth auth;
        int code;
    };
    const Case cases[] = {
        {"unknown user", AuthFor(stranger), Code(AccRecCode::NotFoundAC)},
        {"no user at all", quistel::UserAuth(), Code(AccRecCode::NotFoundAC)},
        {"digest of another password", AuthFor(Guest{guest.uid, guest.password + "x"}),
         Code(AccRecCode::PswError)},
        {"digest of another time", otherTime, Code(AccRecCode::PswError)},
        {"digest with other secrets", otherSalt, Code(AccRecCode::PswError)},
        {"no digest", blank, Code(AccRecCode::PswError)},
        {"the plain password",
         [&] {
             // The password is correct but sent as it is. The server must accept its digest and
             // not the password itself.
             quistel::UserAuth plain = AuthFor(guest);
             plain.set_pwd(guest.password);
             return plain;
         }(),
         Code(AccRecCode::PswError)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The card and name are acceptable, so a request that got past the identity check would
        // leave a verdict behind, which the end of the test would find.
        quistel::IdCard card = IdCardRequest(guest, kAdultCard, "张三");
        *card.mutable_auth() = c.auth;
        quistel::SaveArchive save = SaveRequest(guest, "{\"GameData\":\"\"}", 5);
        *save.mutable_auth() = c.auth;
        EXPECT_EQ(CodeOf("cid-check", card), c.code);
        EXPECT_EQ(CodeOf("get-arch-v", c.auth), c.code);
        EXPECT_EQ(CodeOf("get-archive", c.auth), c.code);
        EXPECT_EQ(CodeOf("save-archive", save), c.code);
    }
    // Nothing above reached the account: no archive, no real-name verdict.
    EXPECT_EQ(CodeOf("get-arch-v", AuthFor(guest)), Code(AccRecCode::LoadEmpty));
    // The protocol answers cid-check with a code and not with the stored verdict, so the verdict
    // is read straight from the server's database file.
    auto store = ServerStore::Open((dir_ / "server.db").string(), {}, nullptr);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->RealNameOf(guest.uid).value, ServerStore::RealName::NotChecked);
}

TEST_F(GameServerTest, ArchiveSaveVersionAndDownloadRoundTrip) {
    const Guest guest = RegisterGuest();
    const auto none = Call<quistel::Archive>("get-archive", AuthFor(guest));
    EXPECT_EQ(none.code(), Code(AccRecCode::LoadEmpty));
    EXPECT_EQ(none.archive(), "");
    EXPECT_EQ(CodeOf("get-arch-v", AuthFor(guest)), Code(AccRecCode::LoadEmpty));

    // The archive is JSON holding the save as an escaped JSON text. The non-ASCII skin name shows
    // that the bytes come back unchanged.
    const std::string first = R"({"GameData":"{\"UT\":\"1718424000\",\"Skin\":\"皮肤1\"}"})";
    // A version is a time in Unix seconds. It must be later than the 1718000000 used for the older
    // save below, or that upload would not be outdated.
    const auto version = static_cast<std::int32_t>(kNow);
    EXPECT_EQ(CodeOf("save-archive", SaveRequest(guest, first, version)), 1);

    const auto remoteVersion = Call<quistel::Archive>("get-arch-v", AuthFor(guest));
    EXPECT_EQ(remoteVersion.code(), 1);
    EXPECT_EQ(remoteVersion.version(), version);
    EXPECT_EQ(remoteVersion.archive(), "") << "the version query does not send the archive";

    const auto fetched = Call<quistel::Archive>("get-archive", AuthFor(guest));
    EXPECT_EQ(fetched.code(), 1);
    EXPECT_EQ(fetched.version(), version);
    EXPECT_EQ(fetched.archive(), first);
    // The download carries a check over its text and version, computed as for an upload, so the
    // client can verify what it received.
    EXPECT_EQ(fetched.check(), AuthHelper::ArchiveCheck(first, version, secrets_));

    // One whole file wins, but never an older one: uploads may overtake each other on the
    // way, and the one that arrives last is not always the newest.
    const std::string older = R"({"GameData":"{\"UT\":\"1718000000\"}"})";
    EXPECT_EQ(CodeOf("save-archive", SaveRequest(guest, older, 1'718'000'000)),
              Code(AccRecCode::SaveOutdated));
    const auto kept = Call<quistel::Archive>("get-archive", AuthFor(guest));
    EXPECT_EQ(kept.version(), version);
    EXPECT_EQ(kept.archive(), first);
    // The same upload again (its answer was lost) is taken and changes nothing. Another save
    // of the same second is refused as an older one is, so the first to arrive stays, on
    // whichever server it arrived. A newer one replaces it.
    const std::string sameSecond = R"({"GameData":"{\"Skin\":\"same second\"}"})";
    const std::string newer = R"({"GameData":"{\"Skin\":\"newer\"}"})";
    // The texts are held by reference, so the strings above must outlive the array.
    struct Upload {
        const char* what;
        const std::string& text;
        std::int32_t version;
        int code;
        const std::string& stored;
    };
    // The order matters: the first two rows expect the original save to stay, and the last one
    // replaces it.
    const Upload uploads[] = {
        {"the same upload again", first, version, 1, first},
        {"another save of the same second", sameSecond, version, Code(AccRecCode::SaveOutdated),
         first},
        {"a newer save", newer, version + 1, 1, newer},
    };
    for (const Upload& upload : uploads) {
        SCOPED_TRACE(upload.what);
        EXPECT_EQ(CodeOf("save-archive", SaveRequest(guest, upload.text, upload.version)),
                  upload.code);
        const auto stored = Call<quistel::Archive>("get-archive", AuthFor(guest));
        EXPECT_EQ(stored.archive(), upload.stored);
    }

    // Archives belong to their account.
    const Guest other = RegisterGuest();
    EXPECT_EQ(CodeOf("get-archive", AuthFor(other)), Code(AccRecCode::LoadEmpty));
}

TEST_F(GameServerTest, VersionsBeyond2038TravelInFullWhileOlderPeersKeepTheir32BitVersion) {
    // 2200000000 is above the 32-bit limit of 2147483647. Cut down to 32 bits it would wrap to
    // -2094967296 and look older than any real save, so the narrow field is expected to stop at
    // its maximum.
    constexpr std::int64_t k2039 = 2'200'000'000;
    constexpr std::int32_t kFarthest32 = std::numeric_limits<std::int32_t>::max();
    const std::string text = R"({"GameData":"{\"Skin\":\"2039\"}"})";
    const Guest guest = RegisterGuest();
    EXPECT_EQ(CodeOf("save-archive", SaveRequest(guest, text, k2039)), 1);
    for (const char* path : {"get-arch-v", "get-archive"}) {
        SCOPED_TRACE(path);
        const auto answer = Call<quistel::Archive>(path, AuthFor(guest));
        EXPECT_EQ(answer.version64(), k2039);
        // A peer that reads only the 32-bit field still sees the newest archive there is.
        EXPECT_EQ(answer.version(), kFarthest32);
    }
    // One second older with the same text. Compared in 32 bits, both versions would be 2147483647
    // and this would pass as the same upload sent again, so the refusal shows that the full
    // versions are compared.
    EXPECT_EQ(CodeOf("save-archive", SaveRequest(guest, text, k2039 - 1)),
              Code(AccRecCode::SaveOutdated));

    // An older peer sends the version only in the 32-bit field, its check over that number.
    const auto oldPeerUpload = [&](const Guest& who, std::int32_t version) {
        quistel::SaveArchive request;
        *request.mutable_auth() = AuthFor(who);
        // version64 stays unset, so the server has to take the version from this field.
        request.mutable_arch()->set_version(version);
        request.mutable_arch()->set_archive(text);
        request.mutable_arch()->set_check(AuthHelper::ArchiveCheck(text, version, secrets_));
        return CodeOf("save-archive", request);
    };
    EXPECT_EQ(oldPeerUpload(guest, 1'718'424'000), Code(AccRecCode::SaveOutdated));
    // A fresh account has nothing newer stored, so the same upload that was just refused is
    // accepted. The stored version then comes back in both fields.
    const Guest older = RegisterGuest();
    EXPECT_EQ(oldPeerUpload(older, 1'718'424'000), 1);
    const auto stored = Call<quistel::Archive>("get-arch-v", AuthFor(older));
    EXPECT_EQ(stored.version(), 1'718'424'000);
    EXPECT_EQ(stored.version64(), 1'718'424'000);
}

TEST_F(GameServerTest, AnArchiveWhoseCheckDoesNotMatchIsRefusedAndTheStoredOneStays) {
    const Guest guest = RegisterGuest();
    const std::string kept = R"({"GameData":"{\"Skin\":\"kept\"}"})";
    // Version 100 is lower than the 200 sent below, so the version gives no reason for refusal and
    // the check alone decides.
    ASSERT_EQ(CodeOf("save-archive", SaveRequest(guest, kept, 100)), 1);

    const std::string text = R"({"GameData":"{\"Skin\":\"new\"}"})";
    struct Case {
        const char* what;
        std::string check;
    };
    // The first two cases are genuine checks with one input changed: version 201 instead of 200,
    // or the text of the stored archive. They show that the check binds both.
    const Case cases[] = {
        {"check of another version", AuthHelper::ArchiveCheck(text, 201, secrets_)},
        {"check of another text", AuthHelper::ArchiveCheck(kept, 200, secrets_)},
        {"check with other secrets", AuthHelper::ArchiveCheck(text, 200, ShippedLikeSecrets())},
        {"upper-case check", Upper(AuthHelper::ArchiveCheck(text, 200, secrets_))},
        {"no check", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quistel::SaveArchive request = SaveRequest(guest, text, 200);
        request.mutable_arch()->set_check(c.check);
        EXPECT_EQ(CodeOf("save-archive", request), Code(AccRecCode::SaveCheckErr));
    }
    const auto stored = Call<quistel::Archive>("get-archive", AuthFor(guest));
    EXPECT_EQ(stored.version(), 100);
    EXPECT_EQ(stored.archive(), kept);
}

TEST_F(GameServerTest, RealNameCheckAcceptsOnlyAWellFormedCardAndKeepsOnlyTheVerdict) {
    // With today at 2024-06-15, a birth date of 2006-06-16 reaches 18 tomorrow and is still a
    // minor, and 2024-06-16 is a birth in the future. The blank name ends in an ideographic space
    // in UTF-8, which has to be trimmed like the ASCII blanks.
    struct Case {
        const char* what;
        std::string number;
        std::string name;
        int code;
        // Adults and minors both get code 1, so the stored verdict is what tells them apart. A
        // refused card leaves NotChecked.
        ServerStore::RealName stored;
    };
    // Today is 2024-06-15 on the server's clock.
    const Case cases[] = {
        {"valid, check character X, adult", kAdultCard, "张三", 1, ServerStore::RealName::Adult},
        {"valid, one day short of 18", "440301200606161230", "李四", 1,
         ServerStore::RealName::Minor},
        {"wrong check digit", "110105194912310021", "张三", 0, ServerStore::RealName::NotChecked},
        {"17 characters", "11010519491231002", "张三", 0, ServerStore::RealName::NotChecked},
        {"30 February", "440301199002300011", "王五", 0, ServerStore::RealName::NotChecked},
        {"born tomorrow", "440301202406167899", "赵六", 0, ServerStore::RealName::NotChecked},
        {"blank name", kAdultCard, " \t\xE3\x80\x80 ", 0, ServerStore::RealName::NotChecked},
    };
    // Each case gets its own guest, so no verdict overwrites another. The pointers refer to the
    // array above, which outlives this list.
    std::vector<std::pair<std::int32_t, const Case*>> checked;
    {
        ScopedLogCapture log;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const Guest guest = RegisterGuest();
            EXPECT_EQ(CodeOf("cid-check", IdCardRequest(guest, c.number, c.name)), c.code);
            checked.emplace_back(guest.uid, &c);
        }
        // These two lines show that the capture did see the real-name checks; with an empty log
        // the searches below would pass without testing anything.
        EXPECT_TRUE(log.Contains("operation=cid-check status=200 result=1"));
        EXPECT_TRUE(log.Contains("operation=cid-check status=200 result=0"));
        for (const std::string& text : log.Texts())
            for (const Case& c : cases) {
                EXPECT_EQ(text.find(c.number), std::string::npos) << text;
                // A name made of blanks would say nothing about personal data in the log, so it is
                // not searched for.
                if (!IdCardCheck::TrimName(c.name).empty()) {
                    EXPECT_EQ(text.find(c.name), std::string::npos) << text;
                }
            }
    }

    auto store = ServerStore::Open((dir_ / "server.db").string(), {}, nullptr);
    ASSERT_TRUE(store);
    for (const auto& [uid, c] : checked)
        EXPECT_EQ(store->RealNameOf(uid).value, c->stored) << c->what;
    // The test's own handle is closed, and then the server is stopped, before the files are read,
    // so neither is still working on them.
    store.reset();

    // Neither the number nor the name is anywhere in the database files.
    server_->Stop();
    // Joins the files of the whole directory, so data kept beside server.db is searched too.
    std::string bytes;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        bytes += FileBytes(entry.path());
    ASSERT_FALSE(bytes.empty());
    // The numbers are the first 14 digits, area and birth date, of the two accepted cards, so a
    // number stored without its last digits is found as well.
    for (const char* secret : {"11010519491231", "44030120060616", "张三", "李四"})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
}

TEST_F(GameServerTest, ABodyThatIsNotTheRequestIsAnsweredWithDecodeFail) {
    // In the second body 0x12 opens field 2 as a length-delimited value and 0x10 announces 16
    // bytes, but three follow. The literal is split because a, b and c are hex digits and would
    // otherwise join the \x10 escape.
    const std::pair<const char*, std::string> bodies[] = {
        {"an unfinished varint", std::string(FaultInjector::kGarbageBody)},
        {"a field longer than the body", std::string("\x12\x10"
                                                     "abc",
                                                     5)},
    };
    // Each operation must report the failure in its own answer type, since CodeOfBody decodes by
    // path and expects status 200.
    for (const char* path : {"init", "visitor-reg", "wx-verify", "cid-check", "get-arch-v",
                             "get-archive", "save-archive"}) {
        for (const auto& [what, body] : bodies) {
            SCOPED_TRACE(std::string(path) + ", " + what);
            EXPECT_EQ(CodeOfBody(path, body), Code(AccRecCode::DecodeFail));
        }
    }
    // Field 2 is a text in these requests, and proto3 refuses a text that is not UTF-8.
    const std::string notUtf8("\x12\x02\xC3\x28", 4);
    for (const char* path : {"visitor-reg", "wx-verify", "cid-check"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(CodeOfBody(path, notUtf8), Code(AccRecCode::DecodeFail));
    }
}

TEST_F(GameServerTest, OnlyAPostToAnOperationIsServed) {
    const auto get = client_->Get("/init");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 405);
    EXPECT_EQ(get->get_header_value("Allow"), "POST");
    const auto put = client_->Put("/save-archive", "", "application/octet-stream");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 405);
    // Near misses of real paths: a trailing slash, other letter case or a suffix is not forgiven,
    // so paths are matched exactly.
    for (const char* path : {"/nothing", "/init/", "/", "/INIT", "/get-arch-v.php"}) {
        const auto result = client_->Post(path, "", "application/octet-stream");
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 404) << path;
    }
}

TEST_F(GameServerTest, TheLogNamesPathAndCodeButNoSecret) {
    // The capture starts before the registration, because that request and its answer already
    // carry the token and the ciphered password.
    ScopedLogCapture log;
    const auto registration = Call<quistel::RAuthLogin>(
        "visitor-reg", Login(kNow, AuthHelper::LoginToken(kNow, secrets_)));
    const Guest guest{registration.uid(),
                      AuthHelper::DecryptB64Pwd(registration.pwd(), registration.ut(), secrets_)};
    const std::string archive = R"({"GameData":"{\"Skin\":\"secret-save-text\"}"})";
    ASSERT_EQ(CodeOf("save-archive", SaveRequest(guest, archive, 7)), 1);
    ASSERT_EQ(CodeOf("get-archive", AuthFor(Guest{guest.uid, "wrong"})),
              Code(AccRecCode::PswError));

    EXPECT_TRUE(log.Contains("operation=visitor-reg status=200 result=1"));
    EXPECT_TRUE(log.Contains("operation=save-archive status=200 result=1"));
    // PswError is 9 as a number; the refused download is logged with its code like a successful
    // one.
    EXPECT_TRUE(log.Contains("operation=get-archive status=200 result=9"));
    // The password is looked for in each form it takes: plain, as ciphered in the registration
    // answer, and as the digest in a request.
    const std::string secrets[] = {guest.password, registration.pwd(), AuthFor(guest).pwd(),
                                   AuthHelper::LoginToken(kNow, secrets_), "secret-save-text"};
    for (const std::string& text : log.Texts())
        for (const std::string& secret : secrets)
            EXPECT_EQ(text.find(secret), std::string::npos) << text;
}

TEST_F(GameServerTest, ConcurrentRegistrationsGetDistinctWorkingAccounts) {
    constexpr int kThreads = 8;
    constexpr int kEach = 10;
    // One list per thread, created up front, so each thread appends to its own list without a lock
    // and the outer vector does not move meanwhile.
    std::vector<std::vector<Guest>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop goes on changing it. The rest is captured by reference and
        // stays alive until the threads are joined.
        threads.emplace_back([&, t] {
            // A client of its own for each thread lets the registrations overlap; a shared one
            // would send them one after another.
            httplib::Client client(server_->BaseUrl());
            client.set_read_timeout(10);
            for (int i = 0; i < kEach; ++i) {
                const std::string body =
                    Login(kNow, AuthHelper::LoginToken(kNow, secrets_)).SerializeAsString();
                const auto result = client.Post("/visitor-reg", body, "application/octet-stream");
                quistel::RAuthLogin answer;
                // A failed registration is left out instead of reported here; it shows later as a
                // total below 80.
                if (result && result->status == 200 && answer.ParseFromString(result->body) &&
                    answer.code() == 1)
                    made[static_cast<std::size_t>(t)].push_back(
                        Guest{answer.uid(),
                              AuthHelper::DecryptB64Pwd(answer.pwd(), answer.ut(), secrets_)});
            }
        });
    }
    for (auto& thread : threads) thread.join();

    std::set<std::int32_t> uids;
    std::set<std::string> passwords;
    for (const auto& list : made)
        for (const Guest& guest : list) {
            uids.insert(guest.uid);
            passwords.insert(guest.password);
        }
    // 8 threads with 10 registrations each must give 80 distinct values. A duplicate or a failed
    // registration makes the set smaller.
    EXPECT_EQ(uids.size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_EQ(passwords.size(), static_cast<std::size_t>(kThreads * kEach));
    // LoadEmpty means that the account was found and its digest accepted, so each uid is shown to
    // belong to the password handed out with it.
    for (const auto& list : made)
        for (const Guest& guest : list)
            EXPECT_EQ(CodeOf("get-arch-v", AuthFor(guest)), Code(AccRecCode::LoadEmpty));
}

}  // namespace
}  // namespace quistel::test
