/*
 * Loads picture files into textures through PictureFile and compares them, pixel by pixel, with a
 * reference computed here from SDL_image's reading of the same file. CutOut draws the sample art,
 * Expected works out what the texture should hold, and TexturePixels reads the texture back
 * through a software renderer whose target has the picture's size. Both sides of the comparison
 * are ARGB8888, so pixels match as plain 32-bit numbers. A second test loads damaged files and
 * looks for a missing texture and an SDL error.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/sdl/PictureFile.h"
#include "engine/sdl/SdlHandles.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

using Pixels = std::vector<Uint32>;

struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};

// The file as SDL_image reads it, in ARGB8888, each clear pixel given the mean colour of the
// art among its eight neighbours in the file.
Pixels Expected(const std::filesystem::path& file, int& w, int& h) {
    SurfacePtr loaded(IMG_Load(file.c_str()));
    // An unreadable file gives an empty list and leaves w and h as they were; the caller asserts
    // on the list before using them.
    if (!loaded) return {};
    SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    w = argb->w;
    h = argb->h;
    Pixels original(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // Rows are copied one by one because a surface's pitch may be longer than w * 4 bytes.
    for (int y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch), w,
                    original.begin() + static_cast<std::ptrdiff_t>(y) * w);
    auto at = [&](int x, int y) { return original[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]; };
    Pixels bled = original;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if ((at(x, y) >> 24) != 0) continue;
            Uint32 r = 0, g = 0, b = 0, n = 0;
            for (int ny = y - 1; ny <= y + 1; ++ny)
                for (int nx = x - 1; nx <= x + 1; ++nx) {
                    // Half-clear neighbours count in full, as alpha is only tested for zero; the
                    // same test leaves out the clear pixel itself.
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || (at(nx, ny) >> 24) == 0) continue;
                    r += (at(nx, ny) >> 16) & 0xFF;
                    g += (at(nx, ny) >> 8) & 0xFF;
                    b += at(nx, ny) & 0xFF;
                    ++n;
                }
            // The top byte is left at 0, so the pixel stays clear and its neighbours do not take
            // it for art: the colour reaches one pixel and no further. The mean is cut to a whole
            // number, reds of 10 and 15 giving 12. With no art around, the file's colour stays.
            if (n > 0) bled[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = ((r / n) << 16) | ((g / n) << 8) | (b / n);
        }
    return bled;
}

// The texture's own pixels, copied one to one without blending.
Pixels TexturePixels(SDL_Renderer* renderer, SDL_Surface* target, SDL_Texture* texture) {
    // Blending would mix clear and half-clear pixels with the target; without it colour and alpha
    // arrive unchanged.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    // SDL may hold draw commands back in a batch, so they must be carried out before the target's
    // memory is read.
    SDL_RenderFlush(renderer);
    Pixels pixels(static_cast<std::size_t>(target->w) * static_cast<std::size_t>(target->h));
    for (int y = 0; y < target->h; ++y)
        std::copy_n(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(target->pixels) + y * target->pitch),
                    target->w, pixels.begin() + static_cast<std::ptrdiff_t>(y) * target->w);
    return pixels;
}

// A cut-out: clear margins, clear holes and half-clear pixels inside the art, in rows that
// fall either side of the strips' edges.
SurfacePtr CutOut(Uint32 format, int w, int h) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // For 37 by 29 the art spans x 3 to 33 and y 5 to 22, with holes such as x 4, y 9,
            // where 28 + 27 = 55 divides by 11.
            const bool art = x > 2 && x < w - 3 && y > 4 && y < h - 6 && (x * 7 + y * 3) % 11 != 0;
            const Uint32 alpha = !art ? 0 : (x + y) % 5 == 0 ? 0x80 : 0xFF;
            // Clear pixels get a colour too, so a loader that left the file's colour under them
            // beside the art would be caught.
            pixels[y * surface->pitch / 4 + x] = (alpha << 24) | (static_cast<Uint32>(x * 9 % 256) << 16) |
                                                 (static_cast<Uint32>(y * 5 % 256) << 8) |
                                                 static_cast<Uint32>((x * y) % 256);
        }
    // Converting to a format without alpha, such as RGB24, drops the transparency and leaves an
    // opaque picture.
    return SurfacePtr(SDL_ConvertSurfaceFormat(surface.get(), format, 0));
}

class PictureFileTest : public ::testing::Test {
  protected:
    void SetUp() override { dir = test::MakeTempDir("quistel-picture-file"); }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
};

// Whichever way a file is read, a strip at a time or through SDL_image, the texture holds the
// file's pixels with the art's colour in the clear pixels beside it, as reading it whole does.
TEST_F(PictureFileTest, TexturesHoldTheFilesPixelsWithTheArtsColourBledIntoClearOnes) {
    const std::filesystem::path resources = QUISTEL_SOURCE_RESOURCES;
    struct Case {
        std::string name;
        std::filesystem::path file;
        int stripRows;
        bool opaque;
    };
    const std::filesystem::path rgba = dir / "cutout_rgba.png", rgb = dir / "cutout_rgb.png";
    ASSERT_EQ(IMG_SavePNG(CutOut(SDL_PIXELFORMAT_ABGR8888, 37, 29).get(), rgba.c_str()), 0);
    ASSERT_EQ(IMG_SavePNG(CutOut(SDL_PIXELFORMAT_RGB24, 37, 29).get(), rgb.c_str()), 0);
    // The colour type in the header: 6 RGBA, 2 RGB.
    const auto colourType = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        // In a PNG the colour type is at offset 25: 8 bytes of signature, 4 of length, 4 of chunk
        // name, 8 of width and height and 1 of bit depth come before it.
        in.seekg(25);
        return in.get();
    };
    ASSERT_EQ(colourType(rgba), 6);
    ASSERT_EQ(colourType(rgb), 2);
    // A file that is not a PNG goes through SDL_image.
    const std::filesystem::path bmp = dir / "cutout.bmp";
    ASSERT_EQ(SDL_SaveBMP(CutOut(SDL_PIXELFORMAT_ARGB8888, 37, 29).get(), bmp.c_str()), 0);
    // One row a strip puts the rows above and below in other strips; 64 is more than the 29 rows,
    // so the picture is a single strip.
    const std::vector<Case> cases = {
        {"RGBA PNG, one row a strip", rgba, 1, false},
        {"RGBA PNG, strips ending inside the art", rgba, 4, false},
        {"RGBA PNG, one strip", rgba, 64, false},
        {"RGB PNG", rgb, 3, true},
        {"BMP", bmp, 4, false},
        {"the flat's panorama", resources / "UI/Hall/2d/bg_level2.png", PictureFile::kStripRows, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int w = 0, h = 0;
        const Pixels expected = Expected(c.file, w, h);
        ASSERT_FALSE(expected.empty()) << IMG_GetError();
        SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        // Destruction runs in reverse order of declaration: the loaded texture goes first, then
        // its renderer, then the surface the renderer draws on.
        std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(SDL_CreateSoftwareRenderer(target.get()));
        ASSERT_TRUE(renderer);
        PictureFile::Texture read = PictureFile::Load(renderer.get(), c.file.string(), c.stripRows);
        ASSERT_TRUE(read.texture) << SDL_GetError();
        EXPECT_EQ(read.opaque, c.opaque);
        const Pixels got = TexturePixels(renderer.get(), target.get(), read.texture.get());
        std::size_t differ = 0, first = got.size();
        for (std::size_t i = 0; i < got.size(); ++i)
            if (got[i] != expected[i]) {
                ++differ;
                first = std::min(first, i);
            }
        EXPECT_EQ(differ, 0u) << "first at x " << (first % static_cast<std::size_t>(w)) << " y "
                              << (first / static_cast<std::size_t>(w));
    }
}

// A file cut short or not a picture gives no texture and a reason, never a half-read picture.
TEST_F(PictureFileTest, ABrokenFileGivesNoTextureAndSaysWhy) {
    const std::filesystem::path whole = dir / "whole.png";
    ASSERT_EQ(IMG_SavePNG(CutOut(SDL_PIXELFORMAT_ABGR8888, 200, 120).get(), whole.c_str()), 0);
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        std::string name;
        std::string bytes;
    };
    // The header cut at 20 bytes falls between the width, which ends there, and the height.
    const std::vector<Case> cases = {
        {"cut in its pixel data", bytes.substr(0, bytes.size() / 2)},
        {"cut in its header", bytes.substr(0, 20)},
        {"not a picture", "plain text, not a picture"},
        {"empty", ""},
    };
    SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888));
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(SDL_CreateSoftwareRenderer(target.get()));
    ASSERT_TRUE(renderer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = dir / "broken.png";
        // The temporary stream is closed at the end of this statement, so the bytes are written
        // out before Load opens the file.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        // SDL keeps its last error until it is replaced, so an older message could pass for this
        // load's.
        SDL_ClearError();
        EXPECT_FALSE(PictureFile::Load(renderer.get(), file.string(), 16).texture);
        EXPECT_NE(std::string(SDL_GetError()), "");
    }
    SDL_ClearError();
    EXPECT_FALSE(PictureFile::Load(renderer.get(), (dir / "none.png").string()).texture);
    EXPECT_NE(std::string(SDL_GetError()).find("none.png"), std::string::npos);
}

}  // namespace
}  // namespace quistel
