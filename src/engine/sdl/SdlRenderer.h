#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/DrawList.h"
#include "engine/sdl/BackdropCache.h"
#include "engine/sdl/CoverageMaskCache.h"
#include "engine/sdl/FeatherProfileCache.h"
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
        // Commands passed over under an opaque full-screen layer, and frames whose backdrop was
        // copied whole.
        std::uint64_t covered = 0;
        std::uint64_t backdropsCopied = 0;
    };

    SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts);

    // The colour of the bars beside the canvas and of the canvas where nothing is drawn.
    void SetBarColor(Color color) { barColor_ = color; }
    void SetCanvasColor(Color color) { canvasColor_ = color; }
    // The canvas the draw list is laid out on: the screen, or an off-screen picture's size.
    void SetCanvasSize(Vec2 size) { canvasSize_ = size; }

    // Clears the whole output and draws the list. What no opaque full-screen layer hides is
    // drawn; a backdrop that stays the same is kept as one picture (see BackdropCache).
    void Draw(const DrawList& list);
    // Draws the list unless it is the one this drew last, with the same settings and nothing
    // drawn in between; true when it drew. A window's output that was lost (exposed, resized)
    // must be forgotten first.
    bool DrawChanged(const DrawList& list);
    void ForgetLastFrame() { lastFrameKept_ = false; }

    // Forgets every texture made so far, to be made again when next drawn: a reset graphics
    // device has lost them all.
    void DropTextures();
    // Forgets the kept backdrop, whose texture lost its pixels with the render targets.
    void DropBackdrop() { backdrop_.Clear(); }

    // The letterbox of the current output size.
    Letterbox CurrentLetterbox() const;
    SDL_Renderer* Renderer() const { return renderer_; }
    FontCache& Fonts() { return *fonts_; }
    TextCache& Texts() { return texts_; }
    PictureCache& Pictures() { return pictures_; }
    CoverageMaskCache& Masks() { return masks_; }
    const Stats& GetStats() const { return stats_; }

  private:
    DrawSettings Settings(std::span<const DrawCommand> commands) const;
    bool CanvasOnWholePixels() const;
    // The bars and the bare canvas.
    void ClearOutput();
    void DrawCommands(std::span<const DrawCommand> commands);
    void DrawBox(const DrawCommand& cmd);
    // Upright boxes in whole pixels, the common case: straight bands, and corners from cached
    // coverage masks. False when the corners are too big for a mask.
    bool DrawAlignedBox(const DrawCommand& cmd, float radius, float border);
    // Any box through any map, its edges feathered across a pixel.
    void DrawFeatheredBox(const DrawCommand& cmd, float radius, float border);
    // A distance from a box's outer edge in pixels, outward positive, plus so many of the
    // border's width at each point.
    struct Offset {
        float base = 0;
        float border = 0;
        float At(float width) const { return base + border * width; }
    };
    // The band between two offsets, shaded by a row of the feather profile that covers
    // [from, to]; plain colour without a profile.
    void FeatherStrip(SDL_Texture* profile, Offset inside, Offset outside, int row, Offset from,
                      Offset to, SDL_Color color);
    void AddBand(int x, int y, int w, int h, SDL_Color color);
    void DrawPicture(const DrawCommand& cmd);
    void DrawPlaceholder(const DrawCommand& cmd);
    void DrawText(const DrawCommand& cmd);
    void DrawTextAsBoxes(const DrawCommand& cmd, float top, float lineHeight);
    // Sets the clip for a command; false when nothing of it can show.
    bool ApplyClip(const DrawCommand& cmd);

    // Outline of a rounded rectangle inset from [0, w] x [0, h] by inset.x on the sides and
    // inset.y on top and bottom (outward when negative), counter-clockwise; the direction of
    // each point's outward normal goes to normalAngles_.
    void RoundedOutline(float w, float h, float radius, Vec2 inset, int segments,
                        std::vector<Vec2>& out);
    // The pixels at an offset from the feathered box's outer edge, one for each edge point.
    void OffsetEdge(Offset offset, std::vector<Vec2>& out);
    // How many canvas pixels one local unit of this map covers, roughly.
    float PixelsPerUnit(const Affine2D& map) const;
    SDL_Vertex Vertex(const Affine2D& map, Vec2 local, SDL_Color color, Vec2 uv = {}) const;
    void FillPolygon(const Affine2D& map, const std::vector<Vec2>& points, SDL_Color color);
    void FillQuad(const Affine2D& map, Vec2 from, Vec2 to, SDL_Color color);
    void TexturedQuad(SDL_Texture* texture, const Affine2D& map, Vec2 from, Vec2 to, Vec2 uvFrom,
                      Vec2 uvTo, SDL_Color color);
    // Cuts an upright quad that reaches far past the clip down to the clip, with its texture
    // places; false when none of it is inside.
    bool CropUprightQuad(const Affine2D& map, Vec2& from, Vec2& to, Vec2& uvFrom, Vec2& uvTo) const;
    void Submit(SDL_Texture* texture);
    // The part of the segment from p to q within margin of the clip, as fractions of its length
    // from p; false when none of it is.
    bool SpanNearClip(Vec2 p, Vec2 q, float margin, float& from, float& to) const;
    bool ReachesFarOutside() const;
    // Cuts the pending triangles to the clip rectangle, carrying colours and texture places.
    void ClipToRect();

    SDL_Renderer* renderer_;
    std::shared_ptr<FontCache> fonts_;
    TextCache texts_;
    PictureCache pictures_;
    CoverageMaskCache masks_;
    FeatherProfileCache feathers_;
    BackdropCache backdrop_;
    DrawList lastFrame_;
    DrawSettings lastSettings_;
    bool lastFrameKept_ = false;
    Letterbox letterbox_;
    Letterbox::PixelRect clip_{};
    bool clipSet_ = false;
    bool software_ = false;
    Color barColor_{24, 24, 28, 255};
    Color canvasColor_{0, 0, 0, 255};
    Vec2 canvasSize_{Engine::kScreenWidth, Engine::kScreenHeight};
    Stats stats_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Vec2> outline_;
    std::vector<Vec2> inner_;
    std::vector<float> normalAngles_;
    // A box's edge in pixels: a point of its outline, the outward normal there, how wide the
    // border is at that point, and where it lies on the outline (from its segment's start).
    struct EdgePoint {
        Vec2 outer, normal;
        float border;
        int segment;
        float t;
    };
    std::vector<EdgePoint> edge_;
    // The box being feathered: its outline's shape, and how many local units a pixel is across
    // its upright (x) and level (y) edges.
    struct Feathered {
        const DrawCommand* cmd = nullptr;
        float radius = 0, border = 0;
        int segments = 0;
        Vec2 localPerPixel;
    };
    Feathered feathered_;
    std::vector<Vec2> offset_;
    std::vector<Vec2> offsetPoints_;
    std::vector<float> steps_;
};

}  // namespace quistel
