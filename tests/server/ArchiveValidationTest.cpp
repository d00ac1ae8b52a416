#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ServerTestSupport.h"
#include "net/AccRecCode.h"
#include "server/SaveArchiveText.h"

namespace quistel::test {
namespace {

constexpr int Code(AccRecCode code) {
    return static_cast<int>(code);
}

// The archive text the game uploads: its save file's raw text under "GameData".
std::string ArchiveOf(const std::string& saveText) {
    return nlohmann::json{{"GameData", saveText}}.dump();
}

std::string Nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

class ArchiveValidationTest : public ServerTest {};

TEST_F(ArchiveValidationTest, AnArchiveTheGameCouldNotLoadIsRefusedAndNothingIsStored) {
    // The save reader's own bound on size is what refuses the largest save here.
    ServerOptions options = Options();
    options.limits.maxArchiveBytes = 64 << 20;
    StartServer(options);
    const Guest guest = RegisterGuest();
    const std::pair<const char*, std::string> refused[] = {
        {"not JSON", "GameData"},
        {"a JSON list", "[]"},
        {"no GameData", R"({"Data":"{}"})"},
        {"GameData that is not a text", R"({"GameData":{"UT":"5"}})"},
        {"GameData twice", R"({"GameData":"{}","GameData":"{\"Money\":1}"})"},
        {"a wrapper nested past the bound", R"({"GameData":"{}","x":)" + Nested(100) + "}"},
        {"a save that is not JSON", ArchiveOf("not a save")},
        {"a save that is a list", ArchiveOf("[1,2]")},
        {"a save whose known key has the wrong kind", ArchiveOf(R"({"Money":"lots"})")},
        {"a save with a key twice", ArchiveOf(R"({"Money":1,"Money":2})")},
        {"a save nested past the bound", ArchiveOf(R"({"x":)" + Nested(100) + "}")},
        {"a save past the size bound", ArchiveOf(R"({"Skin":")" + std::string(9 << 20, 's') + "\"}")},
    };
    for (const auto& [what, archive] : refused) {
        SCOPED_TRACE(what);
        EXPECT_EQ(Call<quistel::RCode>("save-archive", SaveRequest(guest, archive, 5)).code(),
                  Code(AccRecCode::DataInvalid));
        EXPECT_EQ(Call<quistel::Archive>("get-arch-v", AuthFor(guest)).code(),
                  Code(AccRecCode::LoadEmpty));
    }

    const std::string good = ArchiveOf(R"({"UT":"5","Money":120,"Chapter":{"1":{"Index":2}}})");
    ASSERT_EQ(Call<quistel::RCode>("save-archive", SaveRequest(guest, good, 5)).code(),
              Code(AccRecCode::Suc));
    // A refused upload leaves the stored archive as it was.
    EXPECT_EQ(Call<quistel::RCode>("save-archive", SaveRequest(guest, ArchiveOf("{"), 6)).code(),
              Code(AccRecCode::DataInvalid));
    const auto kept = Call<quistel::Archive>("get-archive", AuthFor(guest));
    EXPECT_EQ(kept.version(), 5);
    EXPECT_EQ(kept.archive(), good);
}

TEST(SaveArchiveTextTest, ALargeSaveIsLoadableThoughItsArchiveTextIsNearlyTwiceItsSize) {
    // Within the save's size bound, as its text; as a text inside the archive each escaped
    // quote of it takes four bytes instead of two.
    std::string skin;
    for (int i = 0; i < (5 << 20) / 2; ++i) skin += "\\\"";
    const std::string save = R"({"UT":"5","Skin":")" + skin + "\"}";
    const std::string archive = ArchiveOf(save);
    ASSERT_LT(save.size(), std::size_t{8} << 20);
    ASSERT_GT(archive.size(), std::size_t{8} << 20);
    EXPECT_TRUE(SaveArchiveText::IsLoadable(archive));
    // The save itself is still held to its bound.
    EXPECT_FALSE(SaveArchiveText::IsLoadable(ArchiveOf(R"({"Skin":")" + skin + skin + "\"}")));
}

}  // namespace
}  // namespace quistel::test
