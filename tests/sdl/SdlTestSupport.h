#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <string>

#include "engine/DrawList.h"
#include "engine/Math.h"
#include "engine/sdl/SdlHeadless.h"

namespace quistel::test {

inline DrawCommand MakeCommand(DrawCommand::Kind kind, Vec2 centre, Vec2 size, Color color,
                               float rotation = 0, Vec2 scale = {1, 1}) {
    DrawCommand c;
    c.kind = kind;
    c.transform = Affine2D::Translate(centre) * Affine2D::Rotate(rotation) *
                  Affine2D::Scale(scale) * Affine2D::Translate({-size.x / 2, -size.y / 2});
    c.size = size;
    c.color = color;
    return c;
}

// The pixel of the 720 x 1280 headless picture under a canvas point.
inline Color CanvasPixel(const SdlHeadless& headless, Vec2 canvas) {
    return headless.PixelAt(static_cast<int>(canvas.x), static_cast<int>(1280 - canvas.y));
}

// How many pixels of a canvas rectangle differ from the colour.
inline int CountNot(const SdlHeadless& headless, const Rect& canvas, Color background) {
    int count = 0;
    for (int y = static_cast<int>(1280 - canvas.y - canvas.h);
         y < static_cast<int>(1280 - canvas.y); ++y)
        for (int x = static_cast<int>(canvas.x); x < static_cast<int>(canvas.x + canvas.w); ++x)
            if (!(headless.PixelAt(x, y) == background)) ++count;
    return count;
}

// A PNG of two colours: the left half one, the right half the other.
inline void WriteTwoColourPng(const std::filesystem::path& file, int w, int h, Color left,
                              Color right) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect l{0, 0, w / 2, h}, r{w / 2, 0, w - w / 2, h};
    SDL_FillRect(s, &l, SDL_MapRGBA(s->format, left.r, left.g, left.b, left.a));
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, right.r, right.g, right.b, right.a));
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
}

}  // namespace quistel::test
