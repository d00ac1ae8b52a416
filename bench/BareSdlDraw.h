/*
 * Plays a draw list straight onto an SDL renderer, one SDL call or a few per command. Draw refits
 * the letterbox to the output, clears to black, then walks the commands in list order, so later
 * items cover earlier ones. Bounds depends on that letterbox, so it gives right pixels only after
 * Draw has set it for the frame. Textures are made on first use and kept until destruction, so a
 * first frame also pays for loading and text rendering, which repeated frames do not.
 */
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "engine/DrawList.h"
#include "engine/ResourceLoader.h"
#include "engine/sdl/FontCache.h"
#include "engine/sdl/Letterbox.h"

namespace quistel::bench {

// A draw list through the plainest SDL calls, the baseline of what drawing it costs: every item
// at its upright bounding rectangle, boxes filled and blended without corners or borders,
// pictures copied scaled from textures loaded once, text copied from lines rendered once.
class BareSdlDraw {
  public:
    // The renderer is borrowed and must outlive this object, whose destructor still destroys
    // textures made from it. If the font does not open, font_ stays null and text is skipped while
    // boxes and pictures still draw.
    explicit BareSdlDraw(SDL_Renderer* renderer) : renderer_(renderer) {
        TTF_Init();
        const FontFiles files;
        font_ = TTF_OpenFontIndex(files.regular.c_str(), 28, files.faceIndex);
    }
    ~BareSdlDraw() {
        for (auto& [key, texture] : pictures_) SDL_DestroyTexture(texture);
        for (auto& [key, texture] : lines_) SDL_DestroyTexture(texture);
        // The font has to be closed before TTF_Quit shuts the library down.
        if (font_ != nullptr) TTF_CloseFont(font_);
        TTF_Quit();
    }
    // A copy would destroy the same textures and close the same font a second time.
    BareSdlDraw(const BareSdlDraw&) = delete;
    BareSdlDraw& operator=(const BareSdlDraw&) = delete;

    void Draw(const DrawList& list) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        letterbox_ = Letterbox::Fit(w, h);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        // Fills follow the draw blend mode, so without this a box with alpha 128 would cover what
        // lies under it instead of mixing half and half.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        for (const auto& cmd : list.Commands()) {
            const SDL_Rect rect = Bounds(cmd, {0, 0}, cmd.size);
            // The clip is renderer state that outlasts a command, so each one sets or lifts it.
            if (cmd.clipped) {
                const auto clip = letterbox_.ToPixelRect(cmd.clip);
                const SDL_Rect sdlClip{clip.x, clip.y, clip.w, clip.h};
                SDL_RenderSetClipRect(renderer_, &sdlClip);
            } else {
                SDL_RenderSetClipRect(renderer_, nullptr);
            }
            switch (cmd.kind) {
                case DrawCommand::Kind::Box:
                    SDL_SetRenderDrawColor(renderer_, cmd.color.r, cmd.color.g, cmd.color.b,
                                           cmd.color.a);
                    SDL_RenderFillRect(renderer_, &rect);
                    break;
                case DrawCommand::Kind::Picture:
                    if (SDL_Texture* texture = Picture(cmd.group, cmd.name)) {
                        // Commands showing the same picture share one cached texture, so its alpha
                        // is set again before each copy.
                        SDL_SetTextureAlphaMod(texture, cmd.color.a);
                        SDL_RenderCopy(renderer_, texture, nullptr, &rect);
                    }
                    break;
                case DrawCommand::Kind::Text:
                    for (std::size_t i = 0; i < cmd.lines.size(); ++i) {
                        SDL_Texture* texture = Line(cmd.lines[i], cmd.color);
                        if (texture == nullptr) continue;
                        int tw = 0, th = 0;
                        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
                        const float top = cmd.size.y - cmd.lineHeight * static_cast<float>(i);
                        const SDL_Rect line =
                            Bounds(cmd, {0, top - cmd.lineHeight},
                                   {std::min(static_cast<float>(tw), cmd.size.x), top});
                        SDL_RenderCopy(renderer_, texture, nullptr, &line);
                    }
                    break;
            }
        }
    }

  private:
    // Maps two opposite corners and sorts them, so a flipped axis still gives a positive size:
    // corners (30, 200) and (130, 120) become x 30, y 120, width 100, height 80.
    SDL_Rect Bounds(const DrawCommand& cmd, Vec2 from, Vec2 to) const {
        const Vec2 a = letterbox_.ToPixel(cmd.transform.Apply(from));
        const Vec2 b = letterbox_.ToPixel(cmd.transform.Apply(to));
        // Converting a float beyond the range of int is undefined, hence the clamp first; the cast
        // then drops the fraction, 12.9 to 12.
        auto whole = [](float v) { return static_cast<int>(std::clamp(v, -1e6f, 1e6f)); };
        return {whole(std::min(a.x, b.x)), whole(std::min(a.y, b.y)), whole(std::abs(b.x - a.x)),
                whole(std::abs(b.y - a.y))};
    }

    SDL_Texture* Picture(const std::string& group, const std::string& name) {
        const std::string key = group + "/" + name;
        if (auto it = pictures_.find(key); it != pictures_.end()) return it->second;
        SDL_Texture* texture = nullptr;
        if (const auto file = ResourceLoader::Get().Find(group, name))
            texture = IMG_LoadTexture(renderer_, file->c_str());
        if (texture != nullptr) SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        // A failure is stored as null too, so a missing picture is searched for once and not every
        // frame.
        return pictures_[key] = texture;
    }

    SDL_Texture* Line(const std::string& text, Color color) {
        // Text is rendered at full opacity, so alpha is no part of the key and lines differing
        // only in alpha share a texture.
        const auto key = std::make_tuple(text, color.r, color.g, color.b);
        if (auto it = lines_.find(key); it != lines_.end()) return it->second;
        SDL_Texture* texture = nullptr;
        if (font_ != nullptr) {
            if (SDL_Surface* surface =
                    TTF_RenderUTF8_Blended(font_, text.c_str(), {color.r, color.g, color.b, 255})) {
                texture = SDL_CreateTextureFromSurface(renderer_, surface);
                // The texture holds its own copy of the pixels, so the surface can go at once.
                SDL_FreeSurface(surface);
            }
        }
        return lines_[key] = texture;
    }

    SDL_Renderer* renderer_;
    TTF_Font* font_ = nullptr;
    Letterbox letterbox_;
    // Neither map evicts: each new picture, or new pair of text and colour, adds an entry that
    // lives as long as this object.
    std::map<std::string, SDL_Texture*> pictures_;
    std::map<std::tuple<std::string, std::uint8_t, std::uint8_t, std::uint8_t>, SDL_Texture*>
        lines_;
};

}  // namespace quistel::bench
