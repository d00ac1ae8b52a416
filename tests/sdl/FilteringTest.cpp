#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/ResourceLoader.h"
#include "engine/sdl/SdlHeadless.h"
#include "sdl/SdlTestSupport.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kBlack{0, 0, 0, 255};

// A picture of one-pixel columns, white and black in turn: nearest sampling at any scale gives
// only those two colours, filtering gives greys.
void WriteStripes(const std::filesystem::path& file, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int x = 0; x < w; ++x) {
        const SDL_Rect column{x, 0, 1, h};
        const Uint8 v = x % 2 == 0 ? 255 : 0;
        SDL_FillRect(s, &column, SDL_MapRGBA(s->format, v, v, v, 255));
    }
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
}

class FilteringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pictures = test::MakeTempDir("quistel-sdl-filtering");
        ResourceLoader::Get().SetGroupDir("sdltest", pictures);
    }
    void TearDown() override {
        ResourceLoader::Get().ClearGroupDir("sdltest");
        std::error_code ec;
        std::filesystem::remove_all(pictures, ec);
    }

    std::filesystem::path pictures;
};

TEST_F(FilteringTest, ScaledPicturesAreFilteredAndOneToOnePicturesStayExact) {
    SdlHeadless headless;
    ASSERT_TRUE(headless.Ok());
    WriteStripes(pictures / "stripes.png", 40, 20);
    struct ScaleCase {
        Vec2 size;
        bool filtered;
    } cases[] = {
        {{30, 15}, true},   // shrunk, as a head picture in a small frame
        {{100, 50}, true},  // enlarged
        {{40, 20}, false},  // its own size on whole pixels
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.x);
        auto picture = test::MakeCommand(DrawCommand::Kind::Picture, {360, 640}, c.size, kWhite);
        picture.group = "sdltest";
        picture.name = "stripes";
        DrawList list;
        list.Add(picture);
        headless.Render(list);

        const int left = static_cast<int>(360 - c.size.x / 2),
                  top = static_cast<int>(640 - c.size.y / 2);
        const int w = static_cast<int>(c.size.x), h = static_cast<int>(c.size.y);
        int grey = 0, wrong = 0;
        for (int y = top + 1; y < top + h - 1; ++y) {
            for (int x = left + 1; x < left + w - 1; ++x) {
                const Color got = headless.PixelAt(x, y);
                grey += got != kWhite && got != kBlack ? 1 : 0;
                const Color stripe = (x - left) % 2 == 0 ? kWhite : kBlack;
                wrong += got != stripe ? 1 : 0;
            }
        }
        const int inside = (w - 2) * (h - 2);
        if (c.filtered) {
            EXPECT_GT(grey, inside / 2);
        } else {
            EXPECT_EQ(wrong, 0);
        }
    }
}

// A head picture cut round or card art with rounded corners is opaque art on pixels that are
// fully transparent, which image editors leave black: filtering must not pull that black into
// the art's edge.
TEST_F(FilteringTest, FilteringLeavesNoDarkFringeWhereTheArtMeetsTransparency) {
    SdlHeadless headless;
    ASSERT_TRUE(headless.Ok());
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
        const SDL_Rect art{10, 10, 20, 20};
        SDL_FillRect(s, &art, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        IMG_SavePNG(s, (pictures / "cutout.png").c_str());
        SDL_FreeSurface(s);
    }
    for (const float size : {30.0f, 100.0f}) {
        SCOPED_TRACE(size);
        auto below = test::MakeCommand(DrawCommand::Kind::Box, {360, 640}, {200, 200}, kWhite);
        auto picture =
            test::MakeCommand(DrawCommand::Kind::Picture, {360, 640}, {size, size}, kWhite);
        picture.group = "sdltest";
        picture.name = "cutout";
        DrawList list;
        list.Add(below);
        list.Add(picture);
        headless.Render(list);
        // White art over white: whatever the filter mixes, nothing darker than the blend's own
        // rounding may show.
        int darker = 0;
        for (int y = 540; y < 740; ++y)
            for (int x = 260; x < 460; ++x) darker += headless.PixelAt(x, y).r < 250 ? 1 : 0;
        EXPECT_EQ(darker, 0);
    }
}

// A line of text drawn at 1:1 is the font's own rendering, pixel for pixel, at the size of the
// output's pixels: a window with twice the pixels draws the glyphs twice the size, not stretched.
TEST_F(FilteringTest, TextIsTheFontsOwnRenderingAtTheOutputPixelSize) {
    struct OutputCase {
        int width, height, scale;
    } cases[] = {{720, 1280, 1}, {1440, 2560, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        SdlHeadless::Options options;
        options.width = c.width;
        options.height = c.height;
        SdlHeadless headless(options);
        ASSERT_TRUE(headless.Ok());
        ASSERT_TRUE(headless.Renderer().Fonts().Available()) << "needs fonts-noto-cjk";
        auto text = test::MakeCommand(DrawCommand::Kind::Text, {360, 640}, {400, 60}, kWhite);
        text.lines = {"你好，世界"};
        text.fontSize = 30;
        text.lineHeight = 40;
        DrawList list;
        list.Add(text);
        headless.Render(list);

        TTF_Font* font = headless.Renderer().Fonts().Get(30 * c.scale, false);
        ASSERT_NE(font, nullptr);
        SDL_Surface* line =
            TTF_RenderUTF8_Blended(font, "你好，世界", SDL_Color{255, 255, 255, 255});
        ASSERT_NE(line, nullptr);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(line);
        // Where the line lands is the renderer's business; somewhere near the box's top left it
        // must match the font's picture exactly.
        auto differences = [&](int ox, int oy) {
            int differ = 0;
            for (int y = 0; y < rgba->h; ++y) {
                for (int x = 0; x < rgba->w; ++x) {
                    const auto* p =
                        static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
                    const Color got = headless.PixelAt(ox + x, oy + y);
                    differ += std::abs(got.r - p[3]) > 1 ? 1 : 0;
                }
            }
            return differ;
        };
        const int left = 160 * c.scale, top = (1280 - 670) * c.scale;
        int best = rgba->w * rgba->h;
        for (int oy = top - 8 * c.scale; oy <= top + 8 * c.scale; ++oy)
            for (int ox = left - 3; ox <= left + 3; ++ox)
                best = std::min(best, differences(ox, oy));
        EXPECT_EQ(best, 0);
        SDL_FreeSurface(rgba);
    }
}

}  // namespace
}  // namespace quistel
