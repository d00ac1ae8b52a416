#include "engine/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/TextMeasurer.h"

namespace quistel {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

SDL_Color ToSdl(Color c) {
    return {c.r, c.g, c.b, c.a};
}

bool Flat(const Affine2D& map) {
    return std::abs(map.Determinant()) < 1e-12f;
}

bool Finite(const Affine2D& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

bool AxisAligned(const Affine2D& map) {
    return std::abs(map.b) < 1e-6f && std::abs(map.c) < 1e-6f;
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
      pictures_(renderer) {}

Letterbox SdlRenderer::CurrentLetterbox() const {
    int w = 0, h = 0;
    if (renderer_ != nullptr) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Letterbox::Fit(w, h);
}

void SdlRenderer::Draw(const DrawList& list) {
    if (renderer_ == nullptr) return;
    letterbox_ = CurrentLetterbox();
    ++stats_.frames;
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

    for (const auto& cmd : list.Commands()) {
        if (!Finite(cmd.transform) || Flat(cmd.transform) || !(cmd.size.x > 0) || !(cmd.size.y > 0))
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
    SDL_RenderSetClipRect(renderer_, nullptr);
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
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.empty() ? nullptr : indices_.data(),
                       static_cast<int>(indices_.size()));
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    vertices_.clear();
    indices_.clear();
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
                if ((da >= 0) != (db >= 0)) next.push_back(lerp(a, b, da / (da - db)));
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

void SdlRenderer::RoundedOutline(float w, float h, float radius, float inset, int segments,
                                 std::vector<Vec2>& out) const {
    out.clear();
    const float r = std::max(radius - inset, 0.0f);
    const float left = inset + r, right = w - inset - r, bottom = inset + r, top = h - inset - r;
    const Vec2 centres[4] = {{right, bottom}, {right, top}, {left, top}, {left, bottom}};
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -kPi / 2 + static_cast<float>(corner) * kPi / 2;
        for (int i = 0; i <= segments; ++i) {
            const float angle = start + (kPi / 2) * static_cast<float>(i) /
                                            static_cast<float>(std::max(segments, 1));
            out.push_back(
                {centres[corner].x + r * std::cos(angle), centres[corner].y + r * std::sin(angle)});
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

void SdlRenderer::TexturedQuad(SDL_Texture* texture, const Affine2D& map, Vec2 from, Vec2 to,
                               Vec2 uvFrom, Vec2 uvTo, SDL_Color color) {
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
    const int segments =
        radius > 0 ? std::clamp(static_cast<int>(std::ceil(std::sqrt(radius * ppu) * 1.5f)), 2, 16)
                   : 0;
    const float border = std::clamp(std::isfinite(cmd.borderWidth) ? cmd.borderWidth : 0.0f, 0.0f,
                                    std::min(w, h) / 2);
    const bool opaque =
        cmd.color.a == 255 && (border <= 0 || cmd.borderColor.a == 255 || cmd.borderColor.a == 0);
    if (opaque && AxisAligned(cmd.transform)) {
        DrawOpaqueAlignedBox(cmd, radius, border, segments);
        return;
    }

    // With a border the fill stops at its inner edge, so a see-through fill is not doubled under
    // it.
    RoundedOutline(w, h, radius, border, segments, inner_);
    FillPolygon(cmd.transform, inner_, ToSdl(cmd.color));
    if (border <= 0 || cmd.borderColor.a == 0) return;

    RoundedOutline(w, h, radius, 0, segments, outline_);
    const SDL_Color color = ToSdl(cmd.borderColor);
    const int n = static_cast<int>(outline_.size());
    for (int i = 0; i < n; ++i) vertices_.push_back(Vertex(cmd.transform, outline_[i], color));
    for (int i = 0; i < n; ++i) vertices_.push_back(Vertex(cmd.transform, inner_[i], color));
    for (int i = 0; i < n; ++i) {
        const int next = (i + 1) % n;
        indices_.insert(indices_.end(), {i, next, n + i, n + i, next, n + next});
    }
    Submit(nullptr);
}

void SdlRenderer::DrawOpaqueAlignedBox(const DrawCommand& cmd, float radius, float border,
                                       int segments) {
    const Vec2 a = letterbox_.ToPixel(cmd.transform.Apply({0, 0}));
    const Vec2 b = letterbox_.ToPixel(cmd.transform.Apply(cmd.size));
    // Far beyond the screen only the part on it matters; the bound keeps the numbers in an int.
    auto whole = [](float v) { return static_cast<int>(std::lround(std::clamp(v, -1e6f, 1e6f))); };
    const int x0 = whole(std::min(a.x, b.x)), x1 = whole(std::max(a.x, b.x));
    const int y0 = whole(std::min(a.y, b.y)), y1 = whole(std::max(a.y, b.y));
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    const float sx = std::abs(cmd.transform.a) * letterbox_.Scale(),
                sy = std::abs(cmd.transform.d) * letterbox_.Scale();
    auto pixels = [](float v, int limit) {
        return std::clamp(static_cast<int>(std::lround(v)), 0, limit);
    };
    int cx = pixels(radius * sx, w / 2), cy = pixels(radius * sy, h / 2);
    if (cx == 0 || cy == 0) cx = cy = 0;
    const int bx = border > 0 ? pixels(border * sx, w / 2) : 0,
              by = border > 0 ? pixels(border * sy, h / 2) : 0;
    int icx = std::max(cx - bx, 0), icy = std::max(cy - by, 0);
    if (icx == 0 || icy == 0) icx = icy = 0;

    FillAlignedRoundedRect(x0 + bx, y0 + by, x1 - bx, y1 - by, icx, icy, segments,
                           ToSdl(cmd.color));
    if (cmd.borderColor.a != 255 || (bx == 0 && by == 0)) return;

    // The border alone: four straight bands and a ring in each corner, sharing the fill's inner
    // arcs so nothing is painted twice and no pixel is left between them.
    const SDL_Color color = ToSdl(cmd.borderColor);
    AddBand(x0 + cx, y0, w - 2 * cx, by, color);
    AddBand(x0 + cx, y1 - by, w - 2 * cx, by, color);
    AddBand(x0, y0 + cy, bx, h - 2 * cy, color);
    AddBand(x1 - bx, y0 + cy, bx, h - 2 * cy, color);
    if (cx > 0) {
        const int steps = std::max(segments, 2);
        for (const auto& corner : AlignedCorners(x0, y0, x1, y1, cx, cy)) {
            const int base = static_cast<int>(vertices_.size());
            for (int i = 0; i <= steps; ++i) {
                const float angle = (kPi / 2) * static_cast<float>(i) / static_cast<float>(steps);
                const float cs = std::cos(angle), sn = std::sin(angle);
                vertices_.push_back({{corner.x + corner.dx * static_cast<float>(cx) * cs,
                                      corner.y + corner.dy * static_cast<float>(cy) * sn},
                                     color,
                                     {0, 0}});
                // Where the fill has no rounded corner, the ring closes on the corner's centre.
                vertices_.push_back({{corner.x + corner.dx * static_cast<float>(icx) * cs,
                                      corner.y + corner.dy * static_cast<float>(icy) * sn},
                                     color,
                                     {0, 0}});
            }
            for (int i = 0; i < steps; ++i) {
                const int o = base + 2 * i;
                indices_.insert(indices_.end(), {o, o + 2, o + 1, o + 1, o + 2, o + 3});
            }
        }
    }
    Submit(nullptr);
}

std::array<SdlRenderer::Corner, 4> SdlRenderer::AlignedCorners(int x0, int y0, int x1, int y1,
                                                               int cx, int cy) {
    const float l = static_cast<float>(x0 + cx), r = static_cast<float>(x1 - cx);
    const float t = static_cast<float>(y0 + cy), b = static_cast<float>(y1 - cy);
    return {Corner{l, t, -1, -1}, Corner{r, t, 1, -1}, Corner{r, b, 1, 1}, Corner{l, b, -1, 1}};
}

void SdlRenderer::AddBand(int x, int y, int w, int h, SDL_Color color) {
    if (w <= 0 || h <= 0) return;
    // SDL's rectangle fill streams whole cache lines and stalls on every row that ends between
    // them, so only wide spans go that way; narrower ones are cheaper as unblended triangles,
    // listed from the bottom-left so SDL does not turn them back into rectangle fills.
    if (w >= 256) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        const SDL_Rect rect{x, y, w, h};
        SDL_RenderFillRect(renderer_, &rect);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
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

void SdlRenderer::FillAlignedRoundedRect(int x0, int y0, int x1, int y1, int cx, int cy,
                                         int segments, SDL_Color color) {
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    cx = std::clamp(cx, 0, w / 2);
    cy = std::clamp(cy, 0, h / 2);
    if (cx == 0 || cy == 0) {
        AddBand(x0, y0, w, h, color);
        Submit(nullptr);
        return;
    }
    // A cross of three bands, and a quarter ellipse in each corner that meets them on whole pixels.
    AddBand(x0, y0 + cy, w, h - 2 * cy, color);
    AddBand(x0 + cx, y0, w - 2 * cx, cy, color);
    AddBand(x0 + cx, y1 - cy, w - 2 * cx, cy, color);
    const int steps = std::max(segments, 2);
    for (const auto& corner : AlignedCorners(x0, y0, x1, y1, cx, cy)) {
        const int base = static_cast<int>(vertices_.size());
        vertices_.push_back({{corner.x, corner.y}, color, {0, 0}});
        for (int i = 0; i <= steps; ++i) {
            const float angle = (kPi / 2) * static_cast<float>(i) / static_cast<float>(steps);
            vertices_.push_back({{corner.x + corner.dx * static_cast<float>(cx) * std::cos(angle),
                                  corner.y + corner.dy * static_cast<float>(cy) * std::sin(angle)},
                                 color,
                                 {0, 0}});
        }
        for (int i = 1; i <= steps; ++i)
            indices_.insert(indices_.end(), {base, base + i, base + i + 1});
    }
    Submit(nullptr);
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
    const int pixelSize =
        std::clamp(static_cast<int>(std::lround(wanted)), 1, FontCache::kMaxPixelSize);
    // Past the largest size the texture is stretched, so the text keeps the size it asked for.
    const float stretch =
        wanted > FontCache::kMaxPixelSize ? wanted / FontCache::kMaxPixelSize : 1.0f;
    const bool snap = stretch == 1.0f && PlainTranslation(cmd.transform);
    const SDL_Color vertexColor{255, 255, 255, cmd.color.a};

    for (std::size_t i = 0; i < cmd.lines.size(); ++i) {
        const TextCache::Line* line = texts_.Get(cmd.lines[i], pixelSize, cmd.bold, cmd.color);
        if (line == nullptr) continue;
        const float w = static_cast<float>(line->width) * stretch / scale;
        const float h = static_cast<float>(line->height) * stretch / scale;
        float x = 0;
        if (cmd.hAlign == HAlign::Center) x = (cmd.size.x - w) / 2;
        if (cmd.hAlign == HAlign::Right) x = cmd.size.x - w;
        const float middle = top - lineHeight * (static_cast<float>(i) + 0.5f);
        if (snap) {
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
