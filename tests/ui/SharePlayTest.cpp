#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

namespace fs = std::filesystem;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceFree>;

// A PNG file decoded into 24-bit pixels; empty when it does not decode.
Picture Decode(const fs::path& file) {
    Picture loaded(IMG_Load(file.c_str()));
    if (!loaded) return nullptr;
    return Picture(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0));
}

SDL_Color PixelAt(const SDL_Surface& picture, int x, int y) {
    const auto* p = static_cast<const Uint8*>(picture.pixels) + y * picture.pitch + x * 3;
    return {p[0], p[1], p[2], 255};
}

std::vector<fs::path> PngsIn(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".png") found.push_back(entry.path());
    return found;
}

// Runs the game as a player without the rights of the test's own user: root may write into
// any folder, so a test running as root plays as "nobody" instead.
std::string AsPlainPlayer() { return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : ""; }

// Plays a script headless with the pictures folder the desktop names.
test::ProgramRun Play(const fs::path& dataDir, const fs::path& pictures, const fs::path& script,
                      const fs::path& screenshots, const std::string& prefix = "") {
    return test::RunCommand("env XDG_PICTURES_DIR='" + pictures.string() + "' " + prefix + test::GameProgram() +
                            " --headless --data-dir '" + dataDir.string() + "' --script '" + script.string() +
                            "' --screenshots '" + screenshots.string() + "'");
}

// The lobby, the screen as it stands, then a picture through the screenshot button shared
// from the window that shows it.
constexpr const char* kTakeAndShare = R"(enter-game
wait 1
expect-house-view 360
screenshot lobby
tap ScreenshotBtn/ShotBtn
wait 0.5
expect-no-window ShareImgWin
wait 1.5
expect-window ShareImgWin
expect-active ShareImgWin/Panel/Img
tap ShareImgWin/Panel/ShareBtn
wait 0.5
expect-no-banner 分享成功
wait 0.6
)";

class SharePlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = test::MakeTempDir("quistel-share");
        ::chmod(root_.c_str(), 0755);
        pictures_ = root_ / "pictures";
        fs::create_directories(pictures_);
    }
    void TearDown() override {
        ::chmod(pictures_.c_str(), 0755);
        fs::remove_all(root_);
    }

    fs::path Script(const std::string& name, const std::string& text) {
        const auto file = root_ / (name + ".script");
        std::ofstream(file) << text;
        return file;
    }

    fs::path root_;
    fs::path pictures_;
};

TEST_F(SharePlayTest, SharingSavesANewPngOfTheFlatAsTheScreenShowsIt) {
    const auto script = Script("share", std::string(kTakeAndShare) + R"(expect-banner 分享成功
wait 1
tap ShareImgWin/Panel/ShareBtn
wait 1.1
expect-banner 分享成功
quit
)");
    const auto run = Play(root_ / "data", pictures_, script, root_ / "shots");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // Two shares are two files; the second never replaces the first.
    const auto saved = PngsIn(pictures_);
    ASSERT_EQ(saved.size(), 2u);
    for (const auto& file : saved) EXPECT_EQ(file.filename().string().rfind("Quistel-", 0), 0u) << file;
    const Picture shot = Decode(saved[0]);
    const Picture again = Decode(saved[1]);
    const Picture screen = Decode(root_ / "shots" / "lobby.png");
    ASSERT_TRUE(shot && again && screen);
    EXPECT_EQ(fs::file_size(saved[0]), fs::file_size(saved[1]));
    ASSERT_EQ(shot->w, 2160);
    ASSERT_EQ(shot->h, 1350);
    // The screenshot address holds the same picture.
    EXPECT_TRUE(Decode(root_ / "data" / "screenshot.png"));

    // The camera looks at the left end of the flat, as the player's does, and sees its whole
    // height: a screen point of the flat is the picture's point 1350 / 1280 as far from the
    // top-left corner. Points on the bare wall, clear of the lobby's controls.
    const double scale = 1350.0 / 1280.0;
    for (const auto& [x, y] : {std::pair{120, 700}, std::pair{320, 660}, std::pair{470, 700}, std::pair{600, 640}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const SDL_Color want = PixelAt(*screen, x, y);
        const SDL_Color got = PixelAt(*shot, static_cast<int>(std::lround(x * scale)),
                                      static_cast<int>(std::lround(y * scale)));
        EXPECT_NEAR(got.r, want.r, 12);
        EXPECT_NEAR(got.g, want.g, 12);
        EXPECT_NEAR(got.b, want.b, 12);
    }
}

TEST_F(SharePlayTest, APicturesFolderThatCannotBeWrittenIsToldInsteadOfSuccess) {
    if (test::RunCommand(AsPlainPlayer() + test::GameProgram() + " --version").exitCode != 0)
        GTEST_SKIP() << "a player without the test's rights cannot run the game";
    // A checkout inside a folder only its owner may enter (mktemp -d) keeps the resources from
    // such a player, though the kernel still lets it start the program.
    if (test::RunCommand(AsPlainPlayer() + "cat '" + QUISTEL_SOURCE_RESOURCES + "/config/defaults.json'").exitCode != 0)
        GTEST_SKIP() << "a player without the test's rights cannot read the game's resources here";
    const auto data = root_ / "data";
    fs::create_directories(data);
    ::chown(data.c_str(), 65534, 65534);
    ::chmod(pictures_.c_str(), 0555);
    const auto script = Script("refused", std::string(kTakeAndShare) + R"(expect-banner 分享失败，截图没能保存：图片文件夹不能写入
expect-no-banner 分享成功
expect-text ShareImgWin/Panel/SavedTo 分享失败，截图没能保存：图片文件夹不能写入
quit
)");
    const fs::path shots = root_ / "shots";
    fs::create_directories(shots);
    ::chown(shots.c_str(), 65534, 65534);
    const auto run = Play(data, pictures_, script, shots, AsPlainPlayer());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(PngsIn(pictures_).empty());
}

TEST_F(SharePlayTest, BeforeTheGameIsEnteredThereIsNothingToShare) {
    const auto script = Script("early", R"(wait 3
expect-scene Lobby
expect-not-entered
open-window ShareImgWin
expect-inactive ShareImgWin/Panel/Img
expect-text ShareImgWin/Panel/SavedTo 还没有可以分享的截图
tap ShareImgWin/Panel/ShareBtn
expect-banner 还没有可以分享的截图
wait 1.5
expect-no-banner 分享成功
quit
)");
    const auto run = Play(root_ / "data", pictures_, script, root_ / "shots");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(PngsIn(pictures_).empty());
}

}  // namespace
}  // namespace quistel
