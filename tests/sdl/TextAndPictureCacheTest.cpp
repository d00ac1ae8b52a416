#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ResourceLoader.h"
#include "engine/sdl/SdlHeadless.h"
#include "sdl/SdlTestSupport.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

using test::CanvasPixel;
using test::MakeCommand;

// One 720 x 1280 output's pixels.
constexpr std::size_t kScreenBytes = 720u * 1280u * 4u;
constexpr Color kWhite{255, 255, 255, 255};

// Frames of screens that never come back, as a long play goes through windows and chats: the
// caches keep what the last frame drew and a bounded spare of what came just before it.
class TextAndPictureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(headless.Ok());
        pictures = test::MakeTempDir("quistel-cache-pictures");
        ResourceLoader::Get().SetGroupDir("cachetest", pictures);
    }
    void TearDown() override {
        ResourceLoader::Get().ClearGroupDir("cachetest");
        std::error_code ec;
        std::filesystem::remove_all(pictures, ec);
    }
    void Draw(const std::vector<DrawCommand>& commands) {
        list.Clear();
        for (const auto& c : commands) list.Add(c);
        headless.Render(list);
    }

    SdlHeadless headless;
    DrawList list;
    std::filesystem::path pictures;
};

// A screen of twelve lines that no other screen shows.
std::vector<DrawCommand> TextScreen(int screen) {
    std::vector<DrawCommand> commands;
    for (int i = 0; i < 12; ++i) {
        auto text = MakeCommand(DrawCommand::Kind::Text,
                                {360, 1200 - 100.0f * static_cast<float>(i)}, {680, 60}, kWhite);
        text.lines = {"第" + std::to_string(screen) + "屏第" + std::to_string(i) + "行的聊天文字"};
        text.fontSize = 40;
        commands.push_back(text);
    }
    return commands;
}

TEST_F(TextAndPictureCacheTest, TextKeepsTheFrameItDrewAndAScreensWorthMore) {
    ASSERT_TRUE(headless.Renderer().Fonts().Available()) << "needs fonts-noto-cjk";
    auto& texts = headless.Renderer().Texts();
    constexpr int kScreens = 60;
    for (int s = 0; s < kScreens; ++s) {
        SCOPED_TRACE(s);
        const auto screen = TextScreen(s);
        // What the frame will draw, taken from the cache as the frame takes it.
        std::size_t onScreen = 0;
        for (const auto& c : screen) {
            const auto* line = texts.Get(c.lines[0], 40, false, kWhite);
            ASSERT_NE(line, nullptr);
            onScreen +=
                static_cast<std::size_t>(line->width) * static_cast<std::size_t>(line->height) * 4;
        }
        Draw(screen);
        ASSERT_LE(texts.Bytes(), onScreen + kScreenBytes);
    }
    // What is on screen and what was just before it come back without the font; what went long
    // ago is made again, and shows.
    const auto created = texts.TexturesCreated();
    Draw(TextScreen(kScreens - 1));
    Draw(TextScreen(kScreens - 2));
    EXPECT_EQ(texts.TexturesCreated(), created);
    Draw(TextScreen(0));
    EXPECT_EQ(texts.TexturesCreated(), created + 12);
    EXPECT_GT(test::CountNot(headless, {20, 1170, 680, 60}, {0, 0, 0, 255}), 100);
}

TEST_F(TextAndPictureCacheTest, PicturesKeepTheFrameTheyDrewAndAFewScreensWorthMore) {
    // A chat background's size, in a colour of its own each.
    constexpr int kPictures = 40;
    constexpr std::size_t kPictureBytes = 360u * 640u * 4u;
    const auto colour = [](int i) {
        return Color{static_cast<std::uint8_t>(6 * i), 90, static_cast<std::uint8_t>(250 - 6 * i),
                     255};
    };
    for (int i = 0; i < kPictures; ++i)
        test::WriteTwoColourPng(pictures / ("bg" + std::to_string(i) + ".png"), 360, 640, colour(i),
                                colour(i));
    // A frame round the screen drawn every frame, as the chat's header is.
    test::WriteTwoColourPng(pictures / "frame.png", 40, 40, kWhite, kWhite);
    const auto screen = [](int i) {
        auto bg = MakeCommand(DrawCommand::Kind::Picture, {360, 640}, {720, 1280}, kWhite);
        bg.group = "cachetest";
        bg.name = "bg" + std::to_string(i);
        auto frame = MakeCommand(DrawCommand::Kind::Picture, {360, 1260}, {720, 40}, kWhite);
        frame.group = "cachetest";
        frame.name = "frame";
        return std::vector<DrawCommand>{bg, frame};
    };
    auto& cache = headless.Renderer().Pictures();
    for (int i = 0; i < kPictures; ++i) {
        SCOPED_TRACE(i);
        Draw(screen(i));
        ASSERT_EQ(CanvasPixel(headless, {360, 640}), colour(i));
        ASSERT_LE(cache.Bytes(),
                  kPictureBytes + 40 * 40 * 4 + PictureCache::kSpareScreens * kScreenBytes);
    }
    EXPECT_EQ(cache.FilesLoaded(), static_cast<std::uint64_t>(kPictures) + 1);
    // The last few screens and the frame come back from memory; the first screen's picture is
    // read again and shows as it did.
    Draw(screen(kPictures - 1));
    Draw(screen(kPictures - 3));
    EXPECT_EQ(cache.FilesLoaded(), static_cast<std::uint64_t>(kPictures) + 1);
    Draw(screen(0));
    EXPECT_EQ(cache.FilesLoaded(), static_cast<std::uint64_t>(kPictures) + 2);
    EXPECT_EQ(CanvasPixel(headless, {360, 640}), colour(0));
    EXPECT_EQ(CanvasPixel(headless, {360, 1270}), kWhite);
}

}  // namespace
}  // namespace quistel
