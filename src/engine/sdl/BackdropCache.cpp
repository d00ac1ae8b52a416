/*
 * Decides frame by frame whether a backdrop is drawn, recorded into a texture or copied from it.
 * After Make, drawing goes between BeginMaking and EndMaking, and EndMaking must run only if
 * BeginMaking returned true, since it marks the picture as kept. A change in commands or settings
 * drops the picture, while the texture is reused as long as the output size holds.
 */
#include "engine/sdl/BackdropCache.h"

#include <algorithm>

#include "platform/Log.h"

namespace quistel {

BackdropCache::Plan BackdropCache::Choose(std::span<const DrawCommand> commands,
                                          const DrawSettings& settings) {
    if (!(settings == settings_) ||
        !std::equal(commands.begin(), commands.end(), commands_.begin(), commands_.end())) {
        commands_.assign(commands.begin(), commands.end());
        settings_ = settings;
        held_ = false;
        return Plan::Draw;
    }
    if (held_) return Plan::Copy;
    return unsupported_ ? Plan::Draw : Plan::Make;
}

bool BackdropCache::BeginMaking() {
    int w = 0, h = 0;
    // A failed size query does not set unsupported_, so a later frame can try again.
    if (unsupported_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0)
        return false;
    int tw = 0, th = 0;
    if (texture_) SDL_QueryTexture(texture_.get(), nullptr, nullptr, &tw, &th);
    if (tw != w || th != h) {
        texture_.reset(
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
        if (texture_) {
            // Without blending the copy overwrites the output, and at equal size nearest sampling
            // takes the pixels as they are.
            SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
        }
    }
    if (!texture_ || SDL_SetRenderTarget(renderer_, texture_.get()) != 0) {
        Log::Get().info("backdrops are drawn every frame: {}", SDL_GetError());
        unsupported_ = true;
        texture_.reset();
        SDL_SetRenderTarget(renderer_, nullptr);
        return false;
    }
    return true;
}

void BackdropCache::EndMaking() {
    SDL_SetRenderTarget(renderer_, nullptr);
    held_ = true;
    ++made_;
}

void BackdropCache::Copy() {
    // A clip left by earlier drawing would cut the picture.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, texture_.get(), nullptr, nullptr);
}

void BackdropCache::Clear() {
    texture_.reset();
    commands_.clear();
    held_ = false;
}

}  // namespace quistel
