#include "engine/sdl/TextCache.h"

#include <algorithm>
#include <functional>

#include "platform/Log.h"

namespace quistel {

std::size_t TextCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::string>{}(k.text);
    const std::size_t rest = (static_cast<std::size_t>(k.rgb) << 20) ^
                             (static_cast<std::size_t>(k.pixelSize) << 1) ^ (k.bold ? 1u : 0u);
    return h ^ (std::hash<std::size_t>{}(rest) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

TextCache::TextCache(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts)
    : renderer_(renderer), fonts_(std::move(fonts)) {}

const TextCache::Line* TextCache::Get(const std::string& text, int pixelSize, bool bold,
                                      Color color) {
    if (text.empty() || renderer_ == nullptr) return nullptr;
    const std::uint32_t rgb =
        (std::uint32_t{color.r} << 16) | (std::uint32_t{color.g} << 8) | color.b;
    Key key{text, pixelSize, bold, rgb};
    if (Line* known = lines_.Find(key)) {
        ++hits_;
        MarkDrawn(*known);
        return known->texture ? known : nullptr;
    }
    Line line;
    if (TTF_Font* font = fonts_->Get(pixelSize, bold)) {
        const SDL_Color fg{color.r, color.g, color.b, 255};
        SurfacePtr surface(TTF_RenderUTF8_Blended(font, text.c_str(), fg));
        if (surface) {
            line.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
            line.width = surface->w;
            line.height = surface->h;
        }
        if (line.texture) {
            SDL_SetTextureBlendMode(line.texture.get(), SDL_BLENDMODE_BLEND);
            // Text is drawn 1:1 on whole pixels, which filtering leaves as it is; only text that is
            // turned, scaled or past the largest font size is sampled between pixels.
            SDL_SetTextureScaleMode(line.texture.get(), SDL_ScaleModeLinear);
            ++created_;
        } else if (!reportedFailure_) {
            reportedFailure_ = true;
            Log::Get().warn("cannot render text \"{}\" at {} px: {}", text, pixelSize,
                            SDL_GetError());
        }
    }
    // A line that failed is remembered too, so it is not tried again every frame.
    line.bytes = line.texture ? static_cast<std::size_t>(line.width) *
                                    static_cast<std::size_t>(line.height) * 4
                              : 64;
    const std::size_t cost = line.bytes;
    Line& stored = lines_.Insert(std::move(key), std::move(line), cost);
    MarkDrawn(stored);
    return stored.texture ? &stored : nullptr;
}

void TextCache::MarkDrawn(Line& line) {
    if (line.frame == frame_) return;
    line.frame = frame_;
    drawn_ += line.bytes;
}

std::size_t TextCache::SpareBytes() const {
    int w = 0, h = 0;
    if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return 0;
    return static_cast<std::size_t>(std::max(w, 0)) * static_cast<std::size_t>(std::max(h, 0)) * 4;
}

void TextCache::EndFrame() {
    // The frame's lines are the most recently used, so only older ones are dropped.
    lines_.TrimTo(drawn_ + SpareBytes());
    drawnLastFrame_ = drawn_;
    drawn_ = 0;
    ++frame_;
}

}  // namespace quistel
