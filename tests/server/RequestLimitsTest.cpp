/*
 * Checks the bounds a server puts on requests: a time window around its clock, rates for each
 * address and account, and the size of an archive. Each test starts a server with the options in
 * question, sends requests for registered guests and judges them by the result code in the answer.
 * Where an upload is refused, a later download or version query shows what is stored. The server's
 * clock stands at kNow until a test advances it, so the edges of the window can be hit to the
 * second. Some tests call StartServer again to put other options in force, with the rates counted
 * afresh.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "ServerTestSupport.h"
#include "net/AccRecCode.h"
#include "net/ArchiveVersion.h"
#include "net/AuthHelper.h"
#include "server/SaveArchiveText.h"

namespace quistel::test {
namespace {

using std::chrono::seconds;

// Answers carry their result as a plain integer, so the enum is converted for comparison.
constexpr int Code(AccRecCode code) {
    return static_cast<int>(code);
}

// A save the game could load again, as the archive text the game uploads.
std::string ArchiveOf(std::int64_t version, std::size_t padding = 0) {
    // Each padding letter adds exactly one byte, since an s needs no escape in JSON. The size test
    // relies on this to reach an exact length.
    return SaveArchiveText::Of(nlohmann::ordered_json{{"UT", std::to_string(version)},
                                                      {"Skin", std::string(padding, 's')}});
}

// Adds requests signed for a chosen time to the server fixture, so that a test can step outside
// the window with a message that is otherwise valid.
class RequestLimitsTest : public ServerTest {
  protected:
    // Ten minutes back and five ahead, as the shipped settings have it.
    ServerOptions Windowed() const {
        // Only the window differs from the fixture's usual options, so no rate gets in the way of
        // the many requests sent under it.
        ServerOptions options = Options();
        options.limits.requestAge = seconds(600);
        options.limits.requestLead = seconds(300);
        return options;
    }

    // The token is made from the same ut that is sent. An old request is then refused for its age
    // and not for a token that does not match.
    quistel::AuthLogin Registration(std::int64_t ut) const {
        quistel::AuthLogin request;
        request.set_ut(ut);
        request.set_token(AuthHelper::LoginToken(ut, secrets_));
        return request;
    }

    // For answers of which only the result code matters.
    int CodeOf(const std::string& path, const google::protobuf::Message& request) {
        return Call<quistel::RCode>(path, request).code();
    }

    quistel::SaveArchive Upload(const Guest& guest, std::int64_t version, std::int64_t ut) const {
        // SaveRequest fills in an auth part of its own; it is replaced below so that the upload is
        // signed for ut.
        quistel::SaveArchive request = SaveRequest(guest, ArchiveOf(version), version);
        *request.mutable_auth() = AuthFor(guest, ut);
        return request;
    }
};

TEST_F(RequestLimitsTest, ARequestIsTakenOnlyWithinTheWindowAroundTheServersClock) {
    StartServer(Windowed());
    const Guest guest = RegisterGuest();
    struct Case {
        const char* what;
        std::int64_t time;
        bool taken;
    };
    // Both edges belong to the window: 600 seconds back and 300 ahead pass, one second more does
    // not. The last two rows guard against overflow, as kNow minus the smallest value, or the
    // largest value plus 600, does not fit in 64 bits.
    const Case cases[] = {
        {"made now", kNow, true},
        {"ten minutes old", kNow - 600, true},
        {"older than the window", kNow - 601, false},
        {"a day old", kNow - 86'400, false},
        {"five minutes ahead", kNow + 300, true},
        {"further ahead than allowed", kNow + 301, false},
        {"the earliest time there is", std::numeric_limits<std::int64_t>::min(), false},
        {"the latest time there is", std::numeric_limits<std::int64_t>::max(), false},
    };
    // The version of the last stored upload. It goes up before each upload, so that none is
    // refused as outdated, and back down after a refusal. Three rows are taken, so it ends at 103.
    std::int64_t version = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int expired = Code(AccRecCode::RequestExpired);
        const auto registered = Call<quistel::RAuthLogin>("visitor-reg", Registration(c.time));
        EXPECT_EQ(registered.code(), c.taken ? Code(AccRecCode::Suc) : expired);
        // A refused registration must not hand out an account either.
        if (!c.taken) {
            EXPECT_EQ(registered.uid(), 0);
        }
        ++version;
        EXPECT_EQ(CodeOf("save-archive", Upload(guest, version, c.time)),
                  c.taken ? Code(AccRecCode::Suc) : expired);
        if (!c.taken) --version;
        // The first row is a taken one, so an archive is stored from then on and a request in the
        // window answers Suc, not LoadEmpty.
        EXPECT_EQ(Call<quistel::Archive>("get-arch-v", AuthFor(guest, c.time)).code(),
                  c.taken ? Code(AccRecCode::Suc) : expired);
        EXPECT_EQ(Call<quistel::Archive>("get-archive", AuthFor(guest, c.time)).code(),
                  c.taken ? Code(AccRecCode::Suc) : expired);
        // The card request also gets its auth replaced, so the row's time applies to it as well.
        quistel::IdCard card = IdCardRequest(guest, "11010519491231002X", "张三");
        *card.mutable_auth() = AuthFor(guest, c.time);
        EXPECT_EQ(CodeOf("cid-check", card), c.taken ? Code(AccRecCode::Suc) : expired);
    }
    // Only the uploads in the window were stored.
    EXPECT_EQ(ArchiveVersion::Of(Call<quistel::Archive>("get-arch-v", AuthFor(guest))), version);
}

TEST_F(RequestLimitsTest, ACapturedLoginOrUploadSentAgainLaterIsRefused) {
    StartServer(Windowed());
    const Guest guest = RegisterGuest();
    // The login and the upload are kept as built, so that the very same messages can be sent again
    // once the clock has moved.
    const quistel::UserAuth login = AuthFor(guest);
    const quistel::SaveArchive upload = Upload(guest, 7, kNow);
    ASSERT_EQ(CodeOf("save-archive", upload), Code(AccRecCode::Suc));
    ASSERT_EQ(Call<quistel::Archive>("get-archive", login).archive(), ArchiveOf(7));

    // Eleven minutes on, the same bytes again, as someone who saw them on the way would.
    clock_->Advance(660);
    // The request is now 660 seconds old, 60 past the window, though its password digest is still
    // right.
    const auto download = Call<quistel::Archive>("get-archive", login);
    EXPECT_EQ(download.code(), Code(AccRecCode::RequestExpired));
    // The code alone is not enough: the refusal must not carry the archive, nor, below, a
    // password.
    EXPECT_TRUE(download.archive().empty());
    EXPECT_EQ(CodeOf("save-archive", upload), Code(AccRecCode::RequestExpired));
    const auto registration = Call<quistel::RAuthLogin>("visitor-reg", Registration(kNow));
    EXPECT_EQ(registration.code(), Code(AccRecCode::RequestExpired));
    EXPECT_TRUE(registration.pwd().empty());

    // The player's own requests carry the time they are made, and go through.
    EXPECT_EQ(Call<quistel::Archive>("get-archive", AuthFor(guest, kNow + 660)).archive(),
              ArchiveOf(7));
}

TEST_F(RequestLimitsTest, EachRateHoldsForItsAddressOrAccountAndTheRefusalHasItsOwnCode) {
    // One rate and the requests that use it up. The first "allowed" requests must give the code
    // "answered", and the two after them TryLater.
    struct Case {
        const char* what;
        // Sets the one rate under test on options that are otherwise the fixture's own.
        std::function<void(ServerLimits&)> limit;
        // The i-th request of the kind, with four guests at hand; its result code.
        std::function<int(const std::vector<Guest>&, int)> request;
        int allowed;
        // For logins this is LoadEmpty, as the guests have no archive yet; such an answer still
        // uses up the rate.
        int answered;
    };
    // Versions rise with each request, so an upload over the rate cannot be refused as outdated
    // instead.
    const auto versionOf = [](int i) { return static_cast<std::int64_t>(100 + i); };
    const Case cases[] = {
        {"registrations from one address", [](ServerLimits& l) { l.registrations.perAddress = 3; },
         [this](const std::vector<Guest>&, int) {
             return Call<quistel::RAuthLogin>("visitor-reg", Registration(kNow)).code();
         },
         3, Code(AccRecCode::Suc)},
        {"logins from one address, each to another account",
         [](ServerLimits& l) { l.logins.perAddress = 3; },
         [this](const std::vector<Guest>& guests, int i) {
             // With four guests and three requests allowed, the fourth request comes from a guest
             // who has not logged in here yet. Its refusal can then only come from the address
             // they share.
             const Guest& guest = guests[static_cast<std::size_t>(i) % guests.size()];
             return Call<quistel::Archive>("get-arch-v", AuthFor(guest)).code();
         },
         3, Code(AccRecCode::LoadEmpty)},
        {"logins to one account", [](ServerLimits& l) { l.logins.perAccount = 2; },
         [this](const std::vector<Guest>& guests, int) {
             // Always the same guest, so it is the account's count that fills up.
             return Call<quistel::Archive>("get-archive", AuthFor(guests[0])).code();
         },
         2, Code(AccRecCode::LoadEmpty)},
        {"uploads from one address, each to another account",
         [](ServerLimits& l) { l.uploads.perAddress = 3; },
         [this, versionOf](const std::vector<Guest>& guests, int i) {
             const Guest& guest = guests[static_cast<std::size_t>(i) % guests.size()];
             return CodeOf("save-archive", Upload(guest, versionOf(i), kNow));
         },
         3, Code(AccRecCode::Suc)},
        {"uploads to one account", [](ServerLimits& l) { l.uploads.perAccount = 2; },
         [this, versionOf](const std::vector<Guest>& guests, int i) {
             return CodeOf("save-archive", Upload(guests[0], versionOf(i), kNow));
         },
         2, Code(AccRecCode::Suc)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The guests register before the limit is set, as a limit of 3 registrations would stop
        // the fourth. The second start brings in the limit and begins its counts at zero, and the
        // accounts carry over.
        StartServer(Options());
        std::vector<Guest> guests;
        for (int i = 0; i < 4; ++i) guests.push_back(RegisterGuest());
        ServerOptions options = Options();
        c.limit(options.limits);
        StartServer(options);
        for (int i = 0; i < c.allowed; ++i) EXPECT_EQ(c.request(guests, i), c.answered) << i;
        EXPECT_EQ(c.request(guests, c.allowed), Code(AccRecCode::TryLater));
        // A second request over the rate shows that the refusal lasts and does not hit just one
        // request.
        EXPECT_EQ(c.request(guests, c.allowed + 1), Code(AccRecCode::TryLater));
    }
}

TEST_F(RequestLimitsTest, AnAccountsShareIsItsOwnAndWrongPasswordsDoNotUseItUp) {
    ServerOptions options = Options();
    options.limits.logins.perAccount = 2;
    options.limits.uploads.perAccount = 1;
    StartServer(options);
    const Guest first = RegisterGuest();
    const Guest second = RegisterGuest();
    // Five wrong passwords against a share of two logins. Had they counted, the first correct
    // login below would already get TryLater.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Call<quistel::Archive>("get-arch-v", AuthFor(Guest{first.uid, "guess"})).code(),
                  Code(AccRecCode::PswError));
    EXPECT_EQ(Call<quistel::Archive>("get-arch-v", AuthFor(first)).code(),
              Code(AccRecCode::LoadEmpty));
    EXPECT_EQ(Call<quistel::Archive>("get-arch-v", AuthFor(first)).code(),
              Code(AccRecCode::LoadEmpty));
    // The third correct login is one over the share of two.
    EXPECT_EQ(Call<quistel::Archive>("get-arch-v", AuthFor(first)).code(),
              Code(AccRecCode::TryLater));
    // Same address, other account: its share is untouched by what the first one used.
    EXPECT_EQ(Call<quistel::Archive>("get-arch-v", AuthFor(second)).code(),
              Code(AccRecCode::LoadEmpty));

    // The upload over the account's rate is not stored.
    EXPECT_EQ(CodeOf("save-archive", Upload(second, 5, kNow)), Code(AccRecCode::Suc));
    // Version 6 is newer than the stored 5, so only the rate can be the reason for refusing it.
    EXPECT_EQ(CodeOf("save-archive", Upload(second, 6, kNow)), Code(AccRecCode::TryLater));
    // This is the second account's second login, the last one it may make. Uploads must therefore
    // count apart from logins, and one more login for this account earlier in the test would make
    // this fail.
    EXPECT_EQ(ArchiveVersion::Of(Call<quistel::Archive>("get-arch-v", AuthFor(second))), 5);
}

TEST_F(RequestLimitsTest, BehindATrustedProxyEachClientItNamesIsCountedOnItsOwn) {
    // Each text one "X-Forwarded-For" header, in the order sent.
    const auto registerFrom = [this](std::initializer_list<const char*> forwardedFor) {
        // The header map keeps several entries of one name, so each text goes out as a header line
        // of its own.
        httplib::Headers headers;
        for (const char* hops : forwardedFor) headers.emplace("X-Forwarded-For", hops);
        const auto result = client_->Post("/visitor-reg", headers,
                                          Registration(kNow).SerializeAsString(),
                                          "application/octet-stream");
        quistel::RAuthLogin answer;
        // A failed request gives -1, which is neither of the two codes expected below.
        return result && answer.ParseFromString(result->body) ? answer.code() : -1;
    };
    const int ok = Code(AccRecCode::Suc);
    const int later = Code(AccRecCode::TryLater);

    ServerOptions options = Options();
    options.limits.registrations.perAddress = 2;
    // The test's own connection comes from this address, so trusting it puts the test in the place
    // of the proxy.
    options.limits.trustedProxies = {"127.0.0.1"};
    StartServer(options);
    EXPECT_EQ(registerFrom({"203.0.113.7"}), ok);
    // What the client wrote before the proxy's own entry is not believed.
    EXPECT_EQ(registerFrom({"198.51.100.1, 203.0.113.7"}), ok);
    EXPECT_EQ(registerFrom({"203.0.113.7"}), later);
    EXPECT_EQ(registerFrom({"203.0.113.8"}), ok);
    // Nor is a header of its own that the proxy's header follows.
    EXPECT_EQ(registerFrom({"198.51.100.2", "203.0.113.8"}), ok);
    // The third request for 203.0.113.8. Its earlier header names an address not seen before, and
    // that must not help it.
    EXPECT_EQ(registerFrom({"198.51.100.3", "203.0.113.8"}), later);

    // Without the proxy trusted, the header is the client's word and every request counts
    // for the connection's own address.
    options.limits.trustedProxies.clear();
    StartServer(options);
    // Three different addresses are named, yet all three requests count for the one connecting
    // address, so the third is over the rate of 2.
    EXPECT_EQ(registerFrom({"203.0.113.20"}), ok);
    EXPECT_EQ(registerFrom({"203.0.113.21"}), ok);
    EXPECT_EQ(registerFrom({"203.0.113.22"}), later);
}

TEST_F(RequestLimitsTest, AnArchiveOverTheSizeLimitIsRefusedAndNothingIsStored) {
    constexpr std::size_t kLimit = 4000;
    ServerOptions options = Options();
    options.limits.maxArchiveBytes = kLimit;
    StartServer(options);
    const Guest guest = RegisterGuest();
    // The length without padding, from which the padding is worked out. If it were 40, padding of
    // 3960 would give exactly 4000 bytes. Versions 5 and 6 have one digit each, so the same length
    // holds for both texts.
    const std::size_t bare = ArchiveOf(5).size();
    const std::string atTheLimit = ArchiveOf(5, kLimit - bare);
    const std::string overIt = ArchiveOf(6, kLimit - bare + 1);
    ASSERT_EQ(atTheLimit.size(), kLimit);
    ASSERT_EQ(overIt.size(), kLimit + 1);

    // Sent first while nothing is stored, so that LoadEmpty below proves the refused upload left
    // no trace.
    EXPECT_EQ(CodeOf("save-archive", SaveRequest(guest, overIt, 6)),
              Code(AccRecCode::ArchiveTooLarge));
    EXPECT_EQ(Call<quistel::Archive>("get-arch-v", AuthFor(guest)).code(),
              Code(AccRecCode::LoadEmpty));
    // The limit itself is still allowed; only a byte more is too large.
    EXPECT_EQ(CodeOf("save-archive", SaveRequest(guest, atTheLimit, 5)), Code(AccRecCode::Suc));
    // Its version is newer than the stored one, so nothing but its size stands against it, and the
    // archive already stored must stay.
    EXPECT_EQ(CodeOf("save-archive", SaveRequest(guest, overIt, 6)),
              Code(AccRecCode::ArchiveTooLarge));
    EXPECT_EQ(Call<quistel::Archive>("get-archive", AuthFor(guest)).archive(), atTheLimit);
}

}  // namespace
}  // namespace quistel::test
