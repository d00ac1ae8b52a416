/*
 * Runs requests of several kinds against a test server with an access log, stops the server and
 * reads the log back. The lines must say which operation came, how it ended and for which account,
 * while passwords, tokens, save contents, identity data and the client's own text stay out. A
 * second test starts a server whose log cannot be opened and expects the start to fail with a
 * reason.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RawConnection.h"
#include "ServerTestSupport.h"
#include "net/AuthHelper.h"
#include "server/SaveArchiveText.h"

namespace quistel::test {
namespace {

// The key=value pairs of one logfmt line; a pair without "=" or a key given twice fails.
std::map<std::string, std::string> Pairs(const std::string& line) {
    // Words are split at white space, so a value with a space in it would leave a word without "="
    // and fail the test. The split is at the first "="; later ones belong to the value.
    std::map<std::string, std::string> pairs;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        const std::size_t equals = word.find('=');
        EXPECT_NE(equals, std::string::npos) << line;
        // Goes on to the next word, since substr from npos + 1, which wraps round to 0, would take
        // the whole word as the value.
        if (equals == std::string::npos) continue;
        EXPECT_TRUE(pairs.emplace(word.substr(0, equals), word.substr(equals + 1)).second) << line;
    }
    return pairs;
}

class AccessLogTest : public ServerTest {};

// The order of the requests matters: the expected list below and lines[1] rely on the log keeping
// it.
TEST_F(AccessLogTest, EachRequestHasALineThatSaysWhatAndHowButCarriesNoSecret) {
    ServerOptions options = Options();
    options.accessLog = (dir_ / "access.log").string();
    StartServer(options);

    const Guest guest = RegisterGuest();
    const std::string archive = SaveArchiveText::Of(
        nlohmann::ordered_json{{"UT", "5"}, {"Skin", "the-players-own-save-text"}});
    ASSERT_EQ(Call<quistel::RCode>("save-archive", SaveRequest(guest, archive, 5)).code(), 1);
    ASSERT_EQ(Call<quistel::Archive>("get-archive", AuthFor(guest)).code(), 1);
    const std::string card = "11010519491231002X";
    ASSERT_EQ(Call<quistel::RCode>("cid-check", IdCardRequest(guest, card, "张三")).code(), 1);
    // A refused password is still an HTTP 200: the refusal is the code 9 in the answer, which the
    // log gives as the result next to the status.
    ASSERT_EQ(Call<quistel::Archive>("get-arch-v", AuthFor(Guest{guest.uid, "wrong"})).code(), 9);
    // Asks just that an answer came, whatever its status; the 404 is checked in the log.
    ASSERT_TRUE(client_->Post("/secret-path-of-a-client", "", "application/octet-stream"));
    // A request line that cannot be read: its first word is the client's text, not a method.
    {
        RawConnection raw(server_->Port());
        ASSERT_TRUE(raw.Send("SECRET-WORD-OF-A-CLIENT /init HTTP/1.1\r\nHost: x\r\n\r\n"));
        EXPECT_EQ(raw.Read(std::chrono::milliseconds(3000)).Status(), 400);
    }
    // The lines are written out a batch at a time; stopping writes the last.
    StopServer();

    std::ifstream file(dir_ / "access.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    // Registration, four calls on the account, the unknown path and the unreadable request.
    ASSERT_EQ(lines.size(), 7u);

    // The token, the password as sent and the archive's check are computed again from the same
    // inputs, so the search is for the very values that went over the wire.
    const std::string secrets[] = {guest.password,
                                   AuthFor(guest).pwd(),
                                   AuthHelper::LoginToken(kNow, secrets_),
                                   SaveRequest(guest, archive, 5).arch().check(),
                                   "the-players-own-save-text",
                                   card,
                                   "张三",
                                   "secret-path",
                                   "SECRET-WORD"};
    // The full set of permitted keys. A line may lack one, as those without an account may lack
    // uid, but a key added to the log has to be added here.
    const std::set<std::string> keys = {"time",   "client", "method", "operation", "status",
                                        "result", "uid",    "ms",     "in",        "out"};
    std::vector<std::string> operations;
    for (const std::string& line : lines) {
        for (const std::string& secret : secrets)
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        // A missing key makes at() throw, which fails the test as well.
        const auto pairs = Pairs(line);
        for (const auto& [key, value] : pairs) EXPECT_TRUE(keys.contains(key)) << key;
        EXPECT_EQ(pairs.at("client"), "127.0.0.1") << line;
        EXPECT_TRUE(pairs.at("time").ends_with("Z")) << line;
        EXPECT_GE(std::stod(pairs.at("ms")), 0) << line;
        // The dash for a missing uid is put in here, while the dash for the result has to stand in
        // the log itself, as at() needs that key.
        operations.push_back(pairs.at("operation") + " " + pairs.at("status") + " " +
                             pairs.at("result") + " " +
                             (pairs.contains("uid") ? pairs.at("uid") : std::string("-")));
    }
    const std::string uid = std::to_string(guest.uid);
    EXPECT_EQ(operations, (std::vector<std::string>{
                              "visitor-reg 200 1 " + uid,
                              "save-archive 200 1 " + uid,
                              "get-archive 200 1 " + uid,
                              "cid-check 200 1 " + uid,
                              "get-arch-v 200 9 " + uid,
                              "other 404 - -",
                              "other 400 - -",
                          }));
    // "in" is the size of the serialized request body: the headers are not counted.
    EXPECT_EQ(Pairs(lines[1]).at("in"),
              std::to_string(SaveRequest(guest, archive, 5).SerializeAsString().size()));
}

TEST_F(AccessLogTest, AFileThatCannotBeOpenedStopsTheStartWithTheReason) {
    ServerOptions options = Options();
    // The folder does not exist, and the start is expected to fail rather than create it.
    options.accessLog = (dir_ / "no-such-folder" / "access.log").string();
    GameServer server(options);
    std::string error;
    EXPECT_FALSE(server.Start(&error));
    EXPECT_NE(error.find("access log"), std::string::npos) << error;
}

}  // namespace
}  // namespace quistel::test
