#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/DrawList.h"
#include "engine/sdl/FontCache.h"
#include "engine/sdl/Letterbox.h"
#include "engine/sdl/PictureCache.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/TextCache.h"

namespace quistel {

// Draws the engine's draw list into an SDL renderer of any output size: the canvas is
// letterboxed into the output, every item goes through its own affine map (so rotation and
// uneven scale come out right) as triangles, pictures and text come from caches. The
// renderer must outlive this object; nothing is presented here.
class SdlRenderer {
public:
    struct Stats {
        std::uint64_t frames = 0;
        std::uint64_t commands = 0;
        std::uint64_t placeholders = 0;
    };

    SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts);

    // The colour of the bars beside the canvas and of the canvas where nothing is drawn.
    void SetBarColor(Color color) { barColor_ = color; }
    void SetCanvasColor(Color color) { canvasColor_ = color; }

    // Clears the whole output and draws the list.
    void Draw(const DrawList& list);

    // The letterbox of the current output size.
    Letterbox CurrentLetterbox() const;
    SDL_Renderer* Renderer() const { return renderer_; }
    FontCache& Fonts() { return *fonts_; }
    TextCache& Texts() { return texts_; }
    PictureCache& Pictures() { return pictures_; }
    const Stats& GetStats() const { return stats_; }

private:
    void DrawBox(const DrawCommand& cmd);
    // Upright opaque boxes in whole pixels: the common case, and the one software drawing can
    // make cheap.
    void DrawOpaqueAlignedBox(const DrawCommand& cmd, float radius, float border, int segments);
    void FillAlignedRoundedRect(int x0, int y0, int x1, int y1, int cx, int cy, int segments,
                                SDL_Color color);
    void AddBand(int x, int y, int w, int h, SDL_Color color);
    struct Corner {
        float x, y, dx, dy;  // the corner's centre and which way its arc bulges
    };
    static std::array<Corner, 4> AlignedCorners(int x0, int y0, int x1, int y1, int cx, int cy);
    void DrawPicture(const DrawCommand& cmd);
    void DrawPlaceholder(const DrawCommand& cmd);
    void DrawText(const DrawCommand& cmd);
    void DrawTextAsBoxes(const DrawCommand& cmd, float top, float lineHeight);
    // Sets the clip for a command; false when nothing of it can show.
    bool ApplyClip(const DrawCommand& cmd);

    // Outline of a rounded rectangle inset from [0, w] x [0, h], counter-clockwise.
    void RoundedOutline(float w, float h, float radius, float inset, int segments,
                        std::vector<Vec2>& out) const;
    // How many canvas pixels one local unit of this map covers, roughly.
    float PixelsPerUnit(const Affine2D& map) const;
    SDL_Vertex Vertex(const Affine2D& map, Vec2 local, SDL_Color color, Vec2 uv = {}) const;
    void FillPolygon(const Affine2D& map, const std::vector<Vec2>& points, SDL_Color color);
    void FillQuad(const Affine2D& map, Vec2 from, Vec2 to, SDL_Color color);
    void TexturedQuad(SDL_Texture* texture, const Affine2D& map, Vec2 from, Vec2 to, Vec2 uvFrom,
                      Vec2 uvTo, SDL_Color color);
    void Submit(SDL_Texture* texture);
    bool ReachesFarOutside() const;
    // Cuts the pending triangles to the clip rectangle, carrying colours and texture places.
    void ClipToRect();

    SDL_Renderer* renderer_;
    std::shared_ptr<FontCache> fonts_;
    TextCache texts_;
    PictureCache pictures_;
    Letterbox letterbox_;
    Letterbox::PixelRect clip_{};
    bool clipSet_ = false;
    Color barColor_{24, 24, 28, 255};
    Color canvasColor_{0, 0, 0, 255};
    Stats stats_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Vec2> outline_;
    std::vector<Vec2> inner_;
};

}  // namespace quistel
