#include "engine/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/DrawListLayers.h"
#include "engine/PictureStore.h"
#include "engine/TextMeasurer.h"

namespace quistel {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

SDL_Color ToSdl(Color c) {
    return {c.r, c.g, c.b, c.a};
}

// A map that flattens everything to a line, or one whose area overflows: nothing sensible
// can be drawn through either.
bool Degenerate(const Affine2D& map) {
    const float area = std::abs(map.Determinant());
    return !(area >= 1e-12f) || !std::isfinite(area);
}

// A count in [lo, hi] from a float that may be NaN or too big for an int.
int Bounded(float v, int lo, int hi) {
    if (!(v > static_cast<float>(lo))) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<int>(v);
}

bool Finite(const Affine2D& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

bool AxisAligned(const Affine2D& map) {
    return std::abs(map.b) < 1e-6f && std::abs(map.c) < 1e-6f;
}

bool UnitScale(const Affine2D& map) {
    return std::abs(std::abs(map.a) - 1) < 1e-3f && std::abs(std::abs(map.d) - 1) < 1e-3f;
}

// Axis-aligned at scale 1: text drawn through such a map can sit on whole pixels.
bool PlainTranslation(const Affine2D& map) {
    return std::abs(map.b) < 1e-4f && std::abs(map.c) < 1e-4f && std::abs(map.a - 1) < 1e-4f &&
           std::abs(map.d - 1) < 1e-4f;
}

// A soft colour of its own for every picture name, so placeholders are told apart at a glance.
Color PlaceholderColor(const std::string& key, float saturation, float value) {
    std::uint32_t h = 2166136261u;
    for (unsigned char ch : key) h = (h ^ ch) * 16777619u;
    const float hue = static_cast<float>(h % 360u) / 60.0f;
    const float c = value * saturation;
    const float x = c * (1 - std::abs(std::fmod(hue, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    const float m = value - c;
    auto byte = [m](float v) { return static_cast<std::uint8_t>(std::lround((v + m) * 255)); };
    return {byte(r), byte(g), byte(b), 255};
}

Color Faded(Color c, std::uint8_t alpha) {
    return Color{c.r, c.g, c.b, 255}.WithAlpha(alpha / 255.0f);
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts)
    : renderer_(renderer),
      fonts_(std::move(fonts)),
      texts_(renderer, fonts_),
      pictures_(renderer),
      masks_(renderer),
      feathers_(renderer),
      backdrop_(renderer) {
    SDL_RendererInfo info{};
    software_ = renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void SdlRenderer::DropTextures() {
    lastFrameKept_ = false;
    backdrop_.Clear();
    texts_.Clear();
    pictures_.Clear();
    masks_.Clear();
    feathers_.Clear();
}

Letterbox SdlRenderer::CurrentLetterbox() const {
    int w = 0, h = 0;
    if (renderer_ != nullptr) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Letterbox::Fit(w, h, canvasSize_);
}

void SdlRenderer::Draw(const DrawList& list) {
    if (renderer_ == nullptr) return;
    lastFrameKept_ = false;
    letterbox_ = CurrentLetterbox();
    ++stats_.frames;
    const auto& commands = list.Commands();
    const auto layers = DrawListLayers::Find(list, canvasSize_, [this](const DrawCommand& cmd) {
        return pictures_.Get(cmd.group, cmd.name).opaque;
    });
    // Where the canvas's edges fall between pixels a cover's own edge may leave a pixel of what
    // lies under it showing, so there everything is drawn.
    std::size_t from = layers.cover && CanvasOnWholePixels() ? *layers.cover : 0;
    stats_.covered += from;
    const std::size_t backdropEnd = layers.BackdropEnd(list);
    bool copied = false;
    if (backdropEnd > from) {
        const std::span<const DrawCommand> backdrop(commands.data() + from, backdropEnd - from);
        const auto plan = backdrop_.Choose(backdrop, Settings(backdrop));
        if (plan == BackdropCache::Plan::Make && backdrop_.BeginMaking()) {
            ClearOutput();
            DrawCommands(backdrop);
            backdrop_.EndMaking();
            // The output's own clip is back, not the one last set.
            clipSet_ = false;
            copied = true;
        }
        copied = copied || plan == BackdropCache::Plan::Copy;
        if (copied) {
            backdrop_.Copy();
            ++stats_.backdropsCopied;
            from = backdropEnd;
        }
    }
    if (!copied) ClearOutput();
    DrawCommands({commands.data() + from, commands.size() - from});
    SDL_RenderSetClipRect(renderer_, nullptr);
    // What this frame drew stays cached, with a little of what it no longer draws.
    texts_.EndFrame();
    pictures_.EndFrame();
}

bool SdlRenderer::DrawChanged(const DrawList& list) {
    const DrawSettings settings = Settings(list.Commands());
    if (lastFrameKept_ && settings == lastSettings_ && list == lastFrame_) return false;
    Draw(list);
    lastFrame_ = list;
    lastSettings_ = settings;
    lastFrameKept_ = true;
    return true;
}

DrawSettings SdlRenderer::Settings(std::span<const DrawCommand> commands) const {
    DrawSettings settings{0, 0, barColor_, canvasColor_, canvasSize_, 0};
    if (renderer_ != nullptr) SDL_GetRendererOutputSize(renderer_, &settings.width, &settings.height);
    // Pictures in memory change under their names; their revisions tell.
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const auto& cmd = commands[i];
        if (cmd.kind != DrawCommand::Kind::Picture || cmd.group != PictureStore::kGroup) continue;
        settings.pictures = settings.pictures * 1000003u + i * 31u +
                            PictureStore::Get().Find(cmd.name).revision;
    }
    return settings;
}

bool SdlRenderer::CanvasOnWholePixels() const {
    auto whole = [](float v) { return std::abs(v - std::round(v)) < 1e-3f; };
    const Vec2 a = letterbox_.ToPixel({0, canvasSize_.y}), b = letterbox_.ToPixel({canvasSize_.x, 0});
    return whole(a.x) && whole(a.y) && whole(b.x) && whole(b.y);
}

void SdlRenderer::ClearOutput() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipSet_ = false;
    // Replace, not blend: a transparent canvas colour must really leave the canvas transparent.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, barColor_.r, barColor_.g, barColor_.b, barColor_.a);
    SDL_RenderClear(renderer_);
    const auto view = letterbox_.Viewport();
    const SDL_Rect viewRect{view.x, view.y, view.w, view.h};
    SDL_SetRenderDrawColor(renderer_, canvasColor_.r, canvasColor_.g, canvasColor_.b,
                           canvasColor_.a);
    SDL_RenderFillRect(renderer_, &viewRect);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::DrawCommands(std::span<const DrawCommand> commands) {
    for (const auto& cmd : commands) {
        if (!Finite(cmd.transform) || Degenerate(cmd.transform) || !(cmd.size.x > 0) ||
            !(cmd.size.y > 0))
            continue;
        if (!std::isfinite(cmd.size.x) || !std::isfinite(cmd.size.y)) continue;
        if (!ApplyClip(cmd)) continue;
        ++stats_.commands;
        switch (cmd.kind) {
            case DrawCommand::Kind::Box:
                DrawBox(cmd);
                break;
            case DrawCommand::Kind::Picture:
                DrawPicture(cmd);
                break;
            case DrawCommand::Kind::Text:
                DrawText(cmd);
                break;
        }
    }
}

bool SdlRenderer::ApplyClip(const DrawCommand& cmd) {
    // Nothing may spill into the bars, so an unclipped item is still cut to the canvas.
    const auto rect = cmd.clipped ? letterbox_.ToPixelRect(cmd.clip) : letterbox_.Viewport();
    if (rect.w <= 0 || rect.h <= 0) return false;
    if (clipSet_ && rect.x == clip_.x && rect.y == clip_.y && rect.w == clip_.w &&
        rect.h == clip_.h)
        return true;
    const SDL_Rect sdlRect{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderSetClipRect(renderer_, &sdlRect);
    clip_ = rect;
    clipSet_ = true;
    return true;
}

float SdlRenderer::PixelsPerUnit(const Affine2D& map) const {
    return std::sqrt(std::abs(map.Determinant())) * letterbox_.Scale();
}

SDL_Vertex SdlRenderer::Vertex(const Affine2D& map, Vec2 local, SDL_Color color, Vec2 uv) const {
    const Vec2 p = letterbox_.ToPixel(map.Apply(local));
    return SDL_Vertex{{p.x, p.y}, color, {uv.x, uv.y}};
}

void SdlRenderer::Submit(SDL_Texture* texture) {
    if (vertices_.empty()) return;
    if (ReachesFarOutside()) ClipToRect();
    if (vertices_.empty()) {
        indices_.clear();
        return;
    }
    // Without antialiasing an opaque fill blends to exactly its own colour, and skipping the
    // blend halves the software rasteriser's cost.
    bool opaque = texture == nullptr;
    for (std::size_t i = 0; opaque && i < vertices_.size(); ++i)
        opaque = vertices_[i].color.a == 255;
    // SDL's software rasteriser cuts positions down to whole pixels; half a pixel more makes that
    // rounding, so shapes do not creep up and to the left.
    if (software_)
        for (auto& v : vertices_) {
            v.position.x += 0.5f;
            v.position.y += 0.5f;
        }
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.empty() ? nullptr : indices_.data(),
                       static_cast<int>(indices_.size()));
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    vertices_.clear();
    indices_.clear();
}

bool SdlRenderer::SpanNearClip(Vec2 p, Vec2 q, float margin, float& from, float& to) const {
    from = 0;
    to = 1;
    const float start[2] = {p.x, p.y}, along[2] = {q.x - p.x, q.y - p.y};
    const float low[2] = {static_cast<float>(clip_.x) - margin,
                          static_cast<float>(clip_.y) - margin};
    const float high[2] = {static_cast<float>(clip_.x + clip_.w) + margin,
                           static_cast<float>(clip_.y + clip_.h) + margin};
    for (int axis = 0; axis < 2; ++axis) {
        if (along[axis] == 0) {
            if (!(start[axis] >= low[axis] && start[axis] <= high[axis])) return false;
            continue;
        }
        const float a = (low[axis] - start[axis]) / along[axis];
        const float b = (high[axis] - start[axis]) / along[axis];
        from = std::max(from, std::min(a, b));
        to = std::min(to, std::max(a, b));
    }
    return from < to;
}

bool SdlRenderer::ReachesFarOutside() const {
    // SDL's software rasteriser overflows on coordinates tens of thousands of pixels out (a huge
    // font size, a list scrolled far away); geometry that reaches well past the clip is cut here.
    constexpr float kMargin = 1024;
    const float left = static_cast<float>(clip_.x) - kMargin,
                top = static_cast<float>(clip_.y) - kMargin;
    const float right = static_cast<float>(clip_.x + clip_.w) + kMargin;
    const float bottom = static_cast<float>(clip_.y + clip_.h) + kMargin;
    for (const auto& v : vertices_)
        if (!(v.position.x >= left && v.position.x <= right && v.position.y >= top &&
              v.position.y <= bottom))
            return true;
    return false;
}

void SdlRenderer::ClipToRect() {
    auto lerp = [](const SDL_Vertex& a, const SDL_Vertex& b, float t) {
        auto mix = [t](float x, float y) { return x + (y - x) * t; };
        auto mixByte = [t](Uint8 x, Uint8 y) {
            return static_cast<Uint8>(std::lround(
                static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t));
        };
        return SDL_Vertex{{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
                          {mixByte(a.color.r, b.color.r), mixByte(a.color.g, b.color.g),
                           mixByte(a.color.b, b.color.b), mixByte(a.color.a, b.color.a)},
                          {mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)}};
    };
    const float bounds[4] = {
        static_cast<float>(clip_.x) - 1, static_cast<float>(clip_.x + clip_.w) + 1,
        static_cast<float>(clip_.y) - 1, static_cast<float>(clip_.y + clip_.h) + 1};
    // Signed distance inside each of the four edges (left, right, top, bottom).
    auto inside = [&bounds](const SDL_Vertex& v, int edge) {
        switch (edge) {
            case 0:
                return v.position.x - bounds[0];
            case 1:
                return bounds[1] - v.position.x;
            case 2:
                return v.position.y - bounds[2];
            default:
                return bounds[3] - v.position.y;
        }
    };
    std::vector<SDL_Vertex> outVertices;
    std::vector<int> outIndices;
    std::vector<SDL_Vertex> polygon, next;
    const std::size_t count = indices_.empty() ? vertices_.size() : indices_.size();
    for (std::size_t t = 0; t + 2 < count; t += 3) {
        polygon.clear();
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t at =
                indices_.empty() ? t + k : static_cast<std::size_t>(indices_[t + k]);
            if (at >= vertices_.size()) break;
            polygon.push_back(vertices_[at]);
        }
        bool finite = polygon.size() == 3;
        for (const auto& v : polygon)
            finite = finite && std::isfinite(v.position.x) && std::isfinite(v.position.y);
        if (!finite) continue;
        // Sutherland-Hodgman against each edge in turn.
        for (int edge = 0; edge < 4 && polygon.size() >= 3; ++edge) {
            next.clear();
            for (std::size_t i = 0; i < polygon.size(); ++i) {
                const SDL_Vertex& a = polygon[i];
                const SDL_Vertex& b = polygon[(i + 1) % polygon.size()];
                const float da = inside(a, edge), db = inside(b, edge);
                if (da >= 0) next.push_back(a);
                // From the inside end: a point far outside would cancel away the crossing's digits.
                if (da >= 0 && db < 0) next.push_back(lerp(a, b, da / (da - db)));
                if (da < 0 && db >= 0) next.push_back(lerp(b, a, db / (db - da)));
            }
            polygon.swap(next);
        }
        if (polygon.size() < 3) continue;
        const int base = static_cast<int>(outVertices.size());
        outVertices.insert(outVertices.end(), polygon.begin(), polygon.end());
        for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i)
            outIndices.insert(outIndices.end(), {base, base + i, base + i + 1});
    }
    vertices_.swap(outVertices);
    indices_.swap(outIndices);
}

void SdlRenderer::RoundedOutline(float w, float h, float radius, Vec2 inset, int segments,
                                 std::vector<Vec2>& out) {
    out.clear();
    normalAngles_.clear();
    // Inset past a corner's radius, the corner comes to a point, not an arc turned inside out.
    const float rx = std::max(radius - inset.x, 0.0f), ry = std::max(radius - inset.y, 0.0f);
    const float left = inset.x + rx, right = w - inset.x - rx;
    const float bottom = inset.y + ry, top = h - inset.y - ry;
    const Vec2 centres[4] = {{right, bottom}, {right, top}, {left, top}, {left, bottom}};
    const float step = (kPi / 2) / static_cast<float>(std::max(segments, 1));
    // A chord runs inside its arc, by two thirds of its sagitta on average; the points between
    // the straight edges are set out that much, so the outline covers the arc's area.
    const float bulge = 1 + (1 - std::cos(step / 2)) * 2 / 3;
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -kPi / 2 + static_cast<float>(corner) * kPi / 2;
        for (int i = 0; i <= segments; ++i) {
            const float angle = start + step * static_cast<float>(i);
            const float reach = i == 0 || i == segments ? 1 : bulge;
            out.push_back({centres[corner].x + rx * reach * std::cos(angle),
                           centres[corner].y + ry * reach * std::sin(angle)});
            normalAngles_.push_back(angle);
        }
    }
}

void SdlRenderer::FillPolygon(const Affine2D& map, const std::vector<Vec2>& points,
                              SDL_Color color) {
    if (points.size() < 3 || color.a == 0) return;
    // The outline is convex, so a fan from its first point covers it.
    for (const auto& p : points) vertices_.push_back(Vertex(map, p, color));
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
        indices_.push_back(0);
        indices_.push_back(i);
        indices_.push_back(i + 1);
    }
    Submit(nullptr);
}

void SdlRenderer::FillQuad(const Affine2D& map, Vec2 from, Vec2 to, SDL_Color color) {
    outline_.assign({{from.x, from.y}, {to.x, from.y}, {to.x, to.y}, {from.x, to.y}});
    FillPolygon(map, outline_, color);
}

bool SdlRenderer::CropUprightQuad(const Affine2D& map, Vec2& from, Vec2& to, Vec2& uvFrom,
                                  Vec2& uvTo) const {
    const Vec2 p = letterbox_.ToPixel(map.Apply(from)), q = letterbox_.ToPixel(map.Apply(to));
    constexpr float kMargin = 1024;
    const float low[2] = {static_cast<float>(clip_.x), static_cast<float>(clip_.y)};
    const float high[2] = {static_cast<float>(clip_.x + clip_.w),
                           static_cast<float>(clip_.y + clip_.h)};
    const float start[2] = {p.x, p.y}, end[2] = {q.x, q.y};
    bool far = false;
    for (int axis = 0; axis < 2; ++axis)
        for (float v : {start[axis], end[axis]})
            far = far || !(v >= low[axis] - kMargin && v <= high[axis] + kMargin);
    if (!far) return true;
    // Local x runs with u; local y runs against v (the quad's top takes the texture's first row).
    float* localFrom[2] = {&from.x, &from.y};
    float* localTo[2] = {&to.x, &to.y};
    float* texFrom[2] = {&uvFrom.x, &uvTo.y};
    float* texTo[2] = {&uvTo.x, &uvFrom.y};
    for (int axis = 0; axis < 2; ++axis) {
        const float along = end[axis] - start[axis];
        if (!(std::abs(along) > 1e-6f)) continue;
        float t0 = (low[axis] - 1 - start[axis]) / along, t1 = (high[axis] + 1 - start[axis]) / along;
        if (t0 > t1) std::swap(t0, t1);
        t0 = std::max(t0, 0.0f);
        t1 = std::min(t1, 1.0f);
        if (!(t0 < t1)) return false;
        const float l0 = *localFrom[axis], l1 = *localTo[axis], u0 = *texFrom[axis], u1 = *texTo[axis];
        *localFrom[axis] = l0 + (l1 - l0) * t0;
        *localTo[axis] = l0 + (l1 - l0) * t1;
        *texFrom[axis] = u0 + (u1 - u0) * t0;
        *texTo[axis] = u0 + (u1 - u0) * t1;
    }
    return true;
}

void SdlRenderer::TexturedQuad(SDL_Texture* texture, const Affine2D& map, Vec2 from, Vec2 to,
                               Vec2 uvFrom, Vec2 uvTo, SDL_Color color) {
    // SDL's software rasteriser overflows (and crashes) on a textured triangle of large area,
    // which cutting a far-reaching quad into triangles would make: an upright one is cut to
    // the clip as a quad, still copied as a rectangle.
    if (map.b == 0 && map.c == 0 && !CropUprightQuad(map, from, to, uvFrom, uvTo)) return;
    // Local y goes up and texture v goes down: the quad's top edge takes the texture's first row.
    // Listed from the top-left, an upright quad is recognised by SDL and copied as a rectangle,
    // many times faster in software than sampling triangles.
    vertices_.push_back(Vertex(map, {from.x, to.y}, color, {uvFrom.x, uvFrom.y}));
    vertices_.push_back(Vertex(map, {to.x, to.y}, color, {uvTo.x, uvFrom.y}));
    vertices_.push_back(Vertex(map, {to.x, from.y}, color, {uvTo.x, uvTo.y}));
    vertices_.push_back(Vertex(map, {from.x, from.y}, color, {uvFrom.x, uvTo.y}));
    indices_.insert(indices_.end(), {0, 1, 2, 0, 2, 3});
    Submit(texture);
}

void SdlRenderer::DrawBox(const DrawCommand& cmd) {
    const float w = cmd.size.x, h = cmd.size.y;
    const float ppu = PixelsPerUnit(cmd.transform);
    float radius = std::clamp(std::isfinite(cmd.cornerRadius) ? cmd.cornerRadius : 0.0f, 0.0f,
                              std::min(w, h) / 2);
    if (radius * ppu < 0.5f) radius = 0;
    const float border = std::clamp(std::isfinite(cmd.borderWidth) ? cmd.borderWidth : 0.0f, 0.0f,
                                    std::min(w, h) / 2);
    if (cmd.color.a == 0 && (border <= 0 || cmd.borderColor.a == 0)) return;
    // Upright boxes at their own size sit on whole pixels, where their straight edges are crisp
    // and only the corners need coverage; anything turned or scaled is smoothed all round.
    if (AxisAligned(cmd.transform) && UnitScale(cmd.transform) &&
        DrawAlignedBox(cmd, radius, border))
        return;
    DrawFeatheredBox(cmd, radius, border);
}

bool SdlRenderer::DrawAlignedBox(const DrawCommand& cmd, float radius, float border) {
    const Vec2 a = letterbox_.ToPixel(cmd.transform.Apply({0, 0}));
    const Vec2 b = letterbox_.ToPixel(cmd.transform.Apply(cmd.size));
    // Far beyond the screen only the part on it matters; the bound keeps the numbers in an int.
    auto whole = [](float v) { return static_cast<int>(std::lround(std::clamp(v, -1e6f, 1e6f))); };
    const int x0 = whole(std::min(a.x, b.x)), x1 = whole(std::max(a.x, b.x));
    const int y0 = whole(std::min(a.y, b.y)), y1 = whole(std::max(a.y, b.y));
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return true;
    const float sx = std::abs(cmd.transform.a) * letterbox_.Scale(),
                sy = std::abs(cmd.transform.d) * letterbox_.Scale();
    auto pixels = [](float v, int limit) { return Bounded(std::round(v), 0, limit); };
    int cx = pixels(radius * sx, w / 2), cy = pixels(radius * sy, h / 2);
    if (cx == 0 || cy == 0) cx = cy = 0;
    const int bx = border > 0 ? pixels(border * sx, w / 2) : 0,
              by = border > 0 ? pixels(border * sy, h / 2) : 0;
    const SDL_Color fill = ToSdl(cmd.color), edge = ToSdl(cmd.borderColor);
    const bool bordered = (bx > 0 || by > 0) && edge.a > 0;

    const CoverageMaskCache::Mask* mask = nullptr;
    if (cx > 0) {
        const int level =
            bordered ? static_cast<int>(std::lround(edge.a * CoverageMask::kLevels / 255.0f)) : 0;
        mask = masks_.Get({cx, cy, bx, by, level});
        if (mask == nullptr) return false;
    }
    // Each pixel belongs to one piece: the corner blocks, the border's straight bands between
    // them, and the fill's cross inside.
    const int kx = std::max(cx, bx), ky = std::max(cy, by);
    AddBand(x0 + bx, y0 + ky, w - 2 * bx, h - 2 * ky, fill);
    AddBand(x0 + kx, y0 + by, w - 2 * kx, ky - by, fill);
    AddBand(x0 + kx, y1 - ky, w - 2 * kx, ky - by, fill);
    Submit(nullptr);
    if (bordered) {
        AddBand(x0 + kx, y0, w - 2 * kx, by, edge);
        AddBand(x0 + kx, y1 - by, w - 2 * kx, by, edge);
        AddBand(x0, y0 + ky, bx, h - 2 * ky, edge);
        AddBand(x1 - bx, y0 + ky, bx, h - 2 * ky, edge);
        if (mask == nullptr) {
            AddBand(x0, y0, kx, ky, edge);
            AddBand(x1 - kx, y0, kx, ky, edge);
            AddBand(x0, y1 - ky, kx, ky, edge);
            AddBand(x1 - kx, y1 - ky, kx, ky, edge);
        }
        Submit(nullptr);
    }
    if (mask == nullptr) return true;
    // The fill goes first: its mask is made for the border to be blended over it.
    const int corners[4][2] = {{x0, y0}, {x1 - kx, y0}, {x1 - kx, y1 - ky}, {x0, y1 - ky}};
    const int quadrants[4][2] = {{0, 0}, {kx, 0}, {kx, ky}, {0, ky}};
    for (int layer = 0; layer < (bordered ? 2 : 1); ++layer) {
        const SDL_Color color = layer == 0 ? fill : edge;
        if (color.a == 0) continue;
        SDL_Texture* texture = mask->texture.get();
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        for (int i = 0; i < 4; ++i) {
            const SDL_Rect from{layer * 2 * kx + quadrants[i][0], quadrants[i][1], kx, ky};
            const SDL_Rect to{corners[i][0], corners[i][1], kx, ky};
            SDL_RenderCopy(renderer_, texture, &from, &to);
        }
    }
    return true;
}

void SdlRenderer::DrawFeatheredBox(const DrawCommand& cmd, float radius, float border) {
    const Affine2D& map = cmd.transform;
    const float w = cmd.size.x, h = cmd.size.y;
    // Enough segments that a chord strays less than a tenth of a pixel from its arc.
    const int segments = Bounded(std::ceil(1.76f * std::sqrt(radius * PixelsPerUnit(map))), 2, 48);
    RoundedOutline(w, h, radius, {0, 0}, segments, outline_);
    RoundedOutline(w, h, radius, {border, border}, segments, inner_);

    // Normals go to pixels through the inverse transpose, so they stay square to the edges under
    // uneven scale.
    const float s = letterbox_.Scale();
    const float l00 = s * map.a, l01 = s * map.c, l10 = -s * map.b, l11 = -s * map.d;
    const float det = l00 * l11 - l01 * l10;
    const float unitX = std::hypot(l00, l10), unitY = std::hypot(l01, l11);
    const float fillHalf = std::min((w / 2 - border) * unitX, (h / 2 - border) * unitY);
    // How far the box's upright and level edges move, in local units, for a pixel across them.
    feathered_ = {&cmd, radius, border, segments, {unitY / std::abs(det), unitX / std::abs(det)}};
    edge_.clear();
    float widthSum = 0;
    const int n = static_cast<int>(outline_.size());
    constexpr float kPiece = 24, kNear = 256;
    for (int i = 0; i < n; ++i) {
        const auto at = static_cast<std::size_t>(i), next = static_cast<std::size_t>((i + 1) % n);
        const Vec2 local{std::cos(normalAngles_[at]), std::sin(normalAngles_[at])};
        Vec2 normal{(l11 * local.x - l10 * local.y) / det, (-l01 * local.x + l00 * local.y) / det};
        const float length = std::hypot(normal.x, normal.y);
        normal = {normal.x / length, normal.y / length};
        const Vec2 p = letterbox_.ToPixel(map.Apply(outline_[at]));
        const Vec2 q = letterbox_.ToPixel(map.Apply(inner_[at]));
        const Vec2 pn = letterbox_.ToPixel(map.Apply(outline_[next]));
        const Vec2 qn = letterbox_.ToPixel(map.Apply(inner_[next]));
        // Long straight edges are cut up where they can show: the software rasteriser walks a
        // triangle's whole bounding box. What lies far off the clip stays one piece, so a shape
        // billions of pixels across costs no more than one that fits.
        steps_.assign({0.0f});
        if (float from = 0, to = 0; SpanNearClip(p, pn, kNear, from, to)) {
            const float near = std::hypot(pn.x - p.x, pn.y - p.y) * (to - from);
            const int pieces = Bounded(near / kPiece + 1, 1, 256);
            for (int k = 0; k <= pieces; ++k) {
                const float t =
                    from + (to - from) * static_cast<float>(k) / static_cast<float>(pieces);
                if (t > steps_.back() && t < 1) steps_.push_back(t);
            }
        }
        for (const float t : steps_) {
            const Vec2 outer{p.x + (pn.x - p.x) * t, p.y + (pn.y - p.y) * t};
            const Vec2 inner{q.x + (qn.x - q.x) * t, q.y + (qn.y - q.y) * t};
            const float width =
                std::max((outer.x - inner.x) * normal.x + (outer.y - inner.y) * normal.y, 0.0f);
            edge_.push_back({outer, normal, width, i, t});
            widthSum += width;
        }
    }
    if (edge_.empty()) return;

    const SDL_Color fill = ToSdl(cmd.color), edge = ToSdl(cmd.borderColor);
    const bool bordered = border > 0 && edge.a > 0;
    const float width = border > 0 ? widthSum / static_cast<float>(edge_.size()) : 0;
    SDL_Texture* profile =
        feathers_.Get(FeatherProfile::For(bordered ? width : 0, bordered ? edge.a / 255.0f : 0));
    if (profile == nullptr) return;
    // Offsets count from the outer edge, outward positive; those of the fill's edge take off each
    // point's border width too. The strips stop short of the middle of a box thinner than they are.
    constexpr float kReach = FeatherProfile::kReach;
    const Offset fillInside{-std::min(kReach, std::max(fillHalf, 0.0f)), -1};
    const Offset fillOutside{kReach, -1};
    if (fill.a > 0) {
        const Vec2 centre = letterbox_.ToPixel(map.Apply({w / 2, h / 2}));
        const int count = static_cast<int>(edge_.size());
        vertices_.push_back({{centre.x, centre.y}, fill, {0, 0}});
        OffsetEdge(fillInside, offsetPoints_);
        for (const Vec2& p : offsetPoints_) vertices_.push_back({{p.x, p.y}, fill, {0, 0}});
        for (int i = 0; i < count; ++i)
            indices_.insert(indices_.end(), {0, 1 + i, 1 + (i + 1) % count});
        Submit(nullptr);
    }
    constexpr float kSpan = FeatherProfile::kSpan;
    if (!bordered) {
        FeatherStrip(profile, fillInside, fillOutside, 0, {-kSpan, -1}, {kSpan, -1}, fill);
        return;
    }
    const bool thick = width >= FeatherProfile::kThick;
    const Offset from{-kSpan, -1}, to = thick ? Offset{kSpan, -1} : Offset{kSpan, 0};
    if (fill.a > 0) FeatherStrip(profile, fillInside, fillOutside, 2, from, to, fill);
    if (!thick) {
        FeatherStrip(profile, fillInside, {kReach, 0}, 1, from, to, edge);
        return;
    }
    FeatherStrip(profile, fillInside, fillOutside, 1, from, to, edge);
    FeatherStrip(nullptr, fillOutside, {-kReach, 0}, 0, {}, {}, edge);
    FeatherStrip(profile, {-kReach, 0}, {kReach, 0}, 0, {-kSpan, 0}, {kSpan, 0}, edge);
}

void SdlRenderer::OffsetEdge(Offset offset, std::vector<Vec2>& out) {
    const auto& box = feathered_;
    const Vec2 inset{-offset.base * box.localPerPixel.x - offset.border * box.border,
                     -offset.base * box.localPerPixel.y - offset.border * box.border};
    // Offsets from the border's inner edge start from that edge's own corner, which is square
    // where the border is wider than the corner's radius.
    const float radius = offset.border != 0 ? std::max(box.radius, box.border) : box.radius;
    RoundedOutline(box.cmd->size.x, box.cmd->size.y, radius, inset, box.segments, offset_);
    const std::size_t n = offset_.size();
    out.clear();
    for (const auto& e : edge_) {
        const Vec2 a = offset_[static_cast<std::size_t>(e.segment)];
        const Vec2 b = offset_[(static_cast<std::size_t>(e.segment) + 1) % n];
        out.push_back(letterbox_.ToPixel(
            box.cmd->transform.Apply({a.x + (b.x - a.x) * e.t, a.y + (b.y - a.y) * e.t})));
    }
}

void SdlRenderer::FeatherStrip(SDL_Texture* profile, Offset inside, Offset outside, int row,
                               Offset from, Offset to, SDL_Color color) {
    const int count = static_cast<int>(edge_.size());
    const float v = FeatherProfile::V(row);
    for (const Offset& side : {inside, outside}) {
        OffsetEdge(side, offsetPoints_);
        for (std::size_t i = 0; i < edge_.size(); ++i) {
            const auto& e = edge_[i];
            const Vec2 p = offsetPoints_[i];
            // The profile is looked up at the distance of the corner really drawn: the software
            // rasteriser puts corners on whole pixels, and a corner inset past its radius lies
            // deeper than the offset along some normals.
            Vec2 drawn = p;
            if (software_) drawn = {std::floor(p.x + 0.5f), std::floor(p.y + 0.5f)};
            const float t = (drawn.x - e.outer.x) * e.normal.x + (drawn.y - e.outer.y) * e.normal.y;
            vertices_.push_back(
                {{p.x, p.y}, color, {FeatherProfile::U(t, from.At(e.border), to.At(e.border)), v}});
        }
    }
    // All the first halves of the quads, then all the second halves: no two triangles in a row
    // make a rectangle, which SDL's software renderer would copy instead of shading.
    for (int i = 0; i < count; ++i)
        indices_.insert(indices_.end(), {i, (i + 1) % count, count + i});
    for (int i = 0; i < count; ++i)
        indices_.insert(indices_.end(), {count + i, (i + 1) % count, count + (i + 1) % count});
    Submit(profile);
}

void SdlRenderer::AddBand(int x, int y, int w, int h, SDL_Color color) {
    if (w <= 0 || h <= 0 || color.a == 0) return;
    // SDL's rectangle fill streams whole cache lines and stalls on every row that ends between
    // them, so only wide spans go that way; narrower ones are cheaper as unblended triangles,
    // listed from the bottom-left so SDL does not turn them back into rectangle fills.
    if (w >= 256) {
        const bool opaque = color.a == 255;
        if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        const SDL_Rect rect{x, y, w, h};
        SDL_RenderFillRect(renderer_, &rect);
        if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    const int base = static_cast<int>(vertices_.size());
    const float l = static_cast<float>(x), r = static_cast<float>(x + w);
    const float t = static_cast<float>(y), b = static_cast<float>(y + h);
    vertices_.insert(vertices_.end(),
                     {SDL_Vertex{{l, b}, color, {0, 0}}, SDL_Vertex{{r, b}, color, {0, 0}},
                      SDL_Vertex{{r, t}, color, {0, 0}}, SDL_Vertex{{l, t}, color, {0, 0}}});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void SdlRenderer::DrawPicture(const DrawCommand& cmd) {
    const auto& picture = pictures_.Get(cmd.group, cmd.name);
    if (picture.texture == nullptr || picture.width <= 0 || picture.height <= 0) {
        DrawPlaceholder(cmd);
        return;
    }
    const float amount =
        std::isfinite(cmd.fillAmount) ? std::clamp(cmd.fillAmount, 0.0f, 1.0f) : 1.0f;
    if (cmd.fillMethod != FillMethod::None && amount <= 0) return;

    Vec2 from{0, 0}, to = cmd.size;
    if (cmd.preserveAspect) {
        const float aspect = static_cast<float>(picture.width) / static_cast<float>(picture.height);
        const float w = std::min(cmd.size.x, cmd.size.y * aspect);
        const float h = w / aspect;
        from = {(cmd.size.x - w) / 2, (cmd.size.y - h) / 2};
        to = {from.x + w, from.y + h};
    }
    const SDL_Color tint = ToSdl(cmd.color);
    if (tint.a == 0) return;

    if (cmd.fillMethod == FillMethod::Horizontal && amount < 1) {
        TexturedQuad(picture.texture, cmd.transform, from,
                     {from.x + (to.x - from.x) * amount, to.y}, {0, 0}, {amount, 1}, tint);
    } else if (cmd.fillMethod == FillMethod::Vertical && amount < 1) {
        // Filled from the bottom up: the visible part is the bottom of the picture.
        TexturedQuad(picture.texture, cmd.transform, from,
                     {to.x, from.y + (to.y - from.y) * amount}, {0, 1 - amount}, {1, 1}, tint);
    } else if (cmd.fillMethod == FillMethod::Radial && amount < 1) {
        // Clockwise from twelve o'clock, as a cooldown dial fills.
        const Vec2 centre{(from.x + to.x) / 2, (from.y + to.y) / 2};
        const float hw = (to.x - from.x) / 2, hh = (to.y - from.y) / 2;
        const float cornerAngle = std::atan2(hh, hw);
        const float start = kPi / 2, end = kPi / 2 - 2 * kPi * amount;
        std::vector<float> angles{start};
        for (float corner : {cornerAngle, -cornerAngle, -kPi + cornerAngle, -kPi - cornerAngle})
            if (corner > end) angles.push_back(corner);
        angles.push_back(end);
        auto uvOf = [&](Vec2 p) {
            return Vec2{(p.x - from.x) / (to.x - from.x), 1 - (p.y - from.y) / (to.y - from.y)};
        };
        vertices_.push_back(Vertex(cmd.transform, centre, tint, uvOf(centre)));
        for (float angle : angles) {
            const float cs = std::cos(angle), sn = std::sin(angle);
            const float tx = std::abs(cs) > 1e-6f ? hw / std::abs(cs) : 1e30f;
            const float ty = std::abs(sn) > 1e-6f ? hh / std::abs(sn) : 1e30f;
            const float t = std::min(tx, ty);
            const Vec2 p{centre.x + cs * t, centre.y + sn * t};
            vertices_.push_back(Vertex(cmd.transform, p, tint, uvOf(p)));
        }
        for (int i = 1; i + 1 < static_cast<int>(vertices_.size()); ++i)
            indices_.insert(indices_.end(), {0, i, i + 1});
        Submit(picture.texture);
    } else {
        TexturedQuad(picture.texture, cmd.transform, from, to, {0, 0}, {1, 1}, tint);
    }
}

void SdlRenderer::DrawPlaceholder(const DrawCommand& cmd) {
    ++stats_.placeholders;
    const std::string key = cmd.group + "/" + cmd.name;
    DrawCommand box = cmd;
    box.kind = DrawCommand::Kind::Box;
    box.color = Faded(PlaceholderColor(key, 0.35f, 0.92f), cmd.color.a);
    box.borderColor = Faded(PlaceholderColor(key, 0.45f, 0.55f), cmd.color.a);
    box.borderWidth = std::max(1.0f / std::max(PixelsPerUnit(cmd.transform), 1e-3f), 1.0f);
    box.cornerRadius = std::min(cmd.size.x, cmd.size.y) * 0.12f;
    DrawBox(box);

    if (cmd.name.empty()) return;
    DrawCommand label = cmd;
    label.kind = DrawCommand::Kind::Text;
    label.lines = {cmd.name};
    label.color = Faded(Color{60, 60, 66, 255}, cmd.color.a);
    label.bold = false;
    label.hAlign = HAlign::Center;
    label.vAlign = VAlign::Middle;
    label.fontSize = std::min(18.0f, cmd.size.y * 0.35f);
    const float width = TextMeasurer::Current().Width(cmd.name, label.fontSize);
    if (width > cmd.size.x * 0.9f) label.fontSize *= cmd.size.x * 0.9f / width;
    if (label.fontSize < 6) return;
    label.lineHeight = label.fontSize * 1.3f;
    DrawText(label);
}

void SdlRenderer::DrawText(const DrawCommand& cmd) {
    if (cmd.lines.empty() || cmd.color.a == 0 || !(cmd.fontSize > 0) ||
        !std::isfinite(cmd.fontSize))
        return;
    const float lineHeight =
        cmd.lineHeight > 0 && std::isfinite(cmd.lineHeight) ? cmd.lineHeight : cmd.fontSize * 1.3f;
    const float total = lineHeight * static_cast<float>(cmd.lines.size());
    float top = cmd.size.y;
    if (cmd.vAlign == VAlign::Middle) top -= (cmd.size.y - total) / 2;
    if (cmd.vAlign == VAlign::Bottom) top -= cmd.size.y - total;

    if (!fonts_->Available()) {
        DrawTextAsBoxes(cmd, top, lineHeight);
        return;
    }
    const float scale = letterbox_.Scale();
    const float wanted = cmd.fontSize * scale;
    // Labels measured their lines at the exact size; the font only comes in whole pixels, and a
    // size rounded up would draw every line a little wider than its box.
    const int pixelSize = std::clamp(static_cast<int>(std::floor(wanted + 0.01f)), 1,
                                     FontCache::kMaxPixelSize);
    // Past the largest size the texture is stretched, so the text keeps the size it asked for.
    const float stretch =
        wanted > FontCache::kMaxPixelSize ? wanted / FontCache::kMaxPixelSize : 1.0f;
    const bool snap = stretch == 1.0f && PlainTranslation(cmd.transform);
    const SDL_Color vertexColor{255, 255, 255, cmd.color.a};

    for (std::size_t i = 0; i < cmd.lines.size(); ++i) {
        const TextCache::Line* line = texts_.Get(cmd.lines[i], pixelSize, cmd.bold, cmd.color);
        if (line == nullptr) continue;
        float w = static_cast<float>(line->width) * stretch / scale;
        const float h = static_cast<float>(line->height) * stretch / scale;
        // The font's hinting can still leave a line a pixel or so wider than it measured; such a
        // line is drawn narrowed to its box rather than past it.
        const bool narrowed = w > cmd.size.x + 0.5f / scale;
        if (narrowed) w = cmd.size.x;
        float x = 0;
        if (cmd.hAlign == HAlign::Center) x = (cmd.size.x - w) / 2;
        if (cmd.hAlign == HAlign::Right) x = cmd.size.x - w;
        const float middle = top - lineHeight * (static_cast<float>(i) + 0.5f);
        if (snap && !narrowed) {
            // Whole pixels keep the glyphs exactly as the font rendered them.
            const Vec2 p = letterbox_.ToPixel(cmd.transform.Apply({x, middle + h / 2}));
            const float px = std::round(p.x), py = std::round(p.y);
            const float pw = static_cast<float>(line->width), ph = static_cast<float>(line->height);
            vertices_.push_back({{px, py}, vertexColor, {0, 0}});
            vertices_.push_back({{px + pw, py}, vertexColor, {1, 0}});
            vertices_.push_back({{px + pw, py + ph}, vertexColor, {1, 1}});
            vertices_.push_back({{px, py + ph}, vertexColor, {0, 1}});
            indices_.insert(indices_.end(), {0, 1, 2, 0, 2, 3});
            Submit(line->texture.get());
        } else {
            TexturedQuad(line->texture.get(), cmd.transform, {x, middle - h / 2},
                         {x + w, middle + h / 2}, {0, 0}, {1, 1}, vertexColor);
        }
    }
}

void SdlRenderer::DrawTextAsBoxes(const DrawCommand& cmd, float top, float lineHeight) {
    static const FixedTextMeasurer fixed;
    const SDL_Color color = ToSdl(cmd.color.WithAlpha(0.35f));
    const float h = cmd.fontSize * 0.7f;
    for (std::size_t i = 0; i < cmd.lines.size(); ++i) {
        const float w = fixed.Width(cmd.lines[i], cmd.fontSize, cmd.bold);
        if (w <= 0) continue;
        float x = 0;
        if (cmd.hAlign == HAlign::Center) x = (cmd.size.x - w) / 2;
        if (cmd.hAlign == HAlign::Right) x = cmd.size.x - w;
        const float middle = top - lineHeight * (static_cast<float>(i) + 0.5f);
        FillQuad(cmd.transform, {x, middle - h / 2}, {x + w, middle + h / 2}, color);
    }
}

}  // namespace quistel
