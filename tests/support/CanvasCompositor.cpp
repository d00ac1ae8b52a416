/*
 * Works out the colour of a draw command at given canvas points without drawing the whole scene.
 * Each point is carried through the inverse of the command's transform into the command's own
 * rectangle, where a box is decided by geometry and a picture by reading a pixel of its decoded
 * file. A picture with no readable file takes another path: the command is rendered alone on a
 * headless screen and read back. Decoded pictures and that screen are kept in the object, so one
 * compositor serves many commands cheaply.
 */
#include "support/CanvasCompositor.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Engine.h"
#include "engine/ResourceLoader.h"
#include "engine/sdl/SdlHeadless.h"

namespace quistel::test {

namespace {

constexpr Color kNothing{0, 0, 0, 0};

// Guards the inverse taken in ColorsAt and the divisions by the size. A NaN fails the comparisons
// as well, so it counts as unusable.
bool Usable(const DrawCommand& c) {
    const Affine2D& m = c.transform;
    const bool finite = std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) &&
                        std::isfinite(m.d) && std::isfinite(m.tx) && std::isfinite(m.ty);
    return finite && std::abs(m.Determinant()) >= 1e-12f && c.size.x > 0 && c.size.y > 0 &&
           std::isfinite(c.size.x) && std::isfinite(c.size.y);
}

// Whether a point lies in the rectangle [x0, x1] x [y0, y1] with corners rounded by r.
bool InRounded(Vec2 p, float x0, float y0, float x1, float y1, float r) {
    if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1) return false;
    if (r <= 0) return true;
    // The nearest point of the rectangle shrunk by r: away from the corners only one axis differs,
    // so only corners are cut. In a 10 x 10 square with r 4, the point (1, 1) is measured from (4,
    // 4): 9 + 9 = 18 is more than 16, so it is outside. r must not exceed half the shorter side,
    // or the clamp bounds would cross.
    const float cx = std::clamp(p.x, x0 + r, x1 - r), cy = std::clamp(p.y, y0 + r, y1 - r);
    return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) <= r * r;
}

// Multiplies two channels as fractions of 255, rounded to nearest: 255 leaves the other value as
// it is, and 128 times 128 gives 64.
std::uint8_t Times(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>((a * b + 127) / 255);
}

// Divides the alpha back out, rounding to nearest: a channel of 64 at alpha 128 becomes 128. The
// cap at 255 catches a channel that is larger than its alpha, and alpha 0 leaves before the
// division.
Color Unpremultiplied(Color c) {
    if (c.a == 0) return kNothing;
    auto undo = [&c](std::uint8_t v) {
        return static_cast<std::uint8_t>(std::min(255, (v * 255 + c.a / 2) / c.a));
    };
    return {undo(c.r), undo(c.g), undo(c.b), c.a};
}

}  // namespace

// Defined here and not in the header, where SdlHeadless is only declared: the unique_ptr needs the
// full type to destroy it.
CanvasCompositor::CanvasCompositor() = default;
CanvasCompositor::~CanvasCompositor() = default;

// Placeholder colours are fetched for the whole batch first; the loop then leaves them alone
// except where the clip blanks them.
std::vector<Color> CanvasCompositor::ColorsAt(const DrawCommand& command,
                                              const std::vector<Vec2>& points) {
    std::vector<Color> colors(points.size(), kNothing);
    if (command.kind == DrawCommand::Kind::Text || !Usable(command)) return colors;
    const SDL_Surface* picture = nullptr;
    if (command.kind == DrawCommand::Kind::Picture) {
        picture = Picture(command.group, command.name);
        if (picture == nullptr) colors = PlaceholderAt(command, points);
    }
    const Affine2D toLocal = command.transform.Inverse();
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The clip is tested against the point before the transform, because it is given in canvas
        // coordinates.
        if (command.clipped && !command.clip.Contains(points[i])) {
            colors[i] = kNothing;
            continue;
        }
        const Vec2 local = toLocal.Apply(points[i]);
        if (command.kind == DrawCommand::Kind::Box) colors[i] = BoxAt(command, local);
        if (picture != nullptr) colors[i] = PictureAt(command, *picture, local);
    }
    return colors;
}

Color CanvasCompositor::BoxAt(const DrawCommand& c, Vec2 local) {
    const float w = c.size.x, h = c.size.y, half = std::min(w, h) / 2;
    // A radius that is not finite counts as 0, and one too large shrinks to a half circle: a 100 x
    // 40 box asking for 30 gets 20.
    const float radius =
        std::clamp(std::isfinite(c.cornerRadius) ? c.cornerRadius : 0.0f, 0.0f, half);
    const float border =
        std::clamp(std::isfinite(c.borderWidth) ? c.borderWidth : 0.0f, 0.0f, half);
    // The fill stops at the border's inner edge, as the renderer draws it.
    if (InRounded(local, border, border, w - border, h - border, std::max(radius - border, 0.0f)))
        return c.color;
    // Points of the fill have already returned, so the outer outline leaves just the ring of the
    // border here.
    if (border > 0 && InRounded(local, 0, 0, w, h, radius)) return c.borderColor;
    return kNothing;
}

Color CanvasCompositor::PictureAt(const DrawCommand& c, const SDL_Surface& picture,
                                  Vec2 local) const {
    const float amount = std::isfinite(c.fillAmount) ? std::clamp(c.fillAmount, 0.0f, 1.0f) : 1.0f;
    // An empty fill needs its own exit, since the comparisons below would still show the edge
    // where u, up or the angle is exactly 0.
    if (c.fillMethod != FillMethod::None && amount <= 0) return kNothing;
    Vec2 from{0, 0}, to = c.size;
    if (c.preserveAspect) {
        const float aspect = static_cast<float>(picture.w) / static_cast<float>(picture.h);
        // The largest rectangle of the picture's shape that fits, centred: a square picture in a
        // 200 x 100 command becomes 100 x 100 starting at x 50. The margins beside it lay nothing.
        const float w = std::min(c.size.x, c.size.y * aspect), h = w / aspect;
        from = {(c.size.x - w) / 2, (c.size.y - h) / 2};
        to = {from.x + w, from.y + h};
    }
    const float u = (local.x - from.x) / (to.x - from.x);
    const float up = (local.y - from.y) / (to.y - from.y);
    if (u < 0 || u > 1 || up < 0 || up > 1) return kNothing;
    if (amount < 1) {
        if (c.fillMethod == FillMethod::Horizontal && u > amount) return kNothing;
        if (c.fillMethod == FillMethod::Vertical && up > amount) return kNothing;
        if (c.fillMethod == FillMethod::Radial) {
            // Clockwise from twelve o'clock, as a cooldown dial fills, in the picture's own
            // units as the renderer sweeps it: a wide dial's corners are not at the half hours.
            constexpr float kTurn = 2 * std::numbers::pi_v<float>;
            // With x passed first, atan2 measures from straight up and grows clockwise. A point
            // straight right is a quarter turn and shows from amount 0.25; straight left comes out
            // negative and becomes three quarters.
            float angle = std::atan2((u - 0.5f) * (to.x - from.x), (up - 0.5f) * (to.y - from.y));
            if (angle < 0) angle += kTurn;
            if (angle > kTurn * amount) return kNothing;
        }
    }
    // The picture's first row is its top.
    const int x = std::clamp(static_cast<int>(u * static_cast<float>(picture.w)), 0, picture.w - 1);
    // At up = 0 the product equals the height, one row past the end, so the clamp brings it back
    // to the last row.
    const int y =
        std::clamp(static_cast<int>((1 - up) * static_cast<float>(picture.h)), 0, picture.h - 1);
    Uint32 pixel = 0;
    // Rows lie pitch bytes apart, which may be more than four times the width. Four bytes a pixel
    // holds because Picture converts each surface to RGBA32.
    SDL_memcpy(&pixel, static_cast<const std::uint8_t*>(picture.pixels) + y * picture.pitch + x * 4,
               4);
    Color p;
    SDL_GetRGBA(pixel, picture.format, &p.r, &p.g, &p.b, &p.a);
    return {Times(p.r, c.color.r), Times(p.g, c.color.g), Times(p.b, c.color.b),
            Times(p.a, c.color.a)};
}

std::vector<Color> CanvasCompositor::PlaceholderAt(const DrawCommand& command,
                                                   const std::vector<Vec2>& points) {
    if (!placeholderScreen_) {
        SdlHeadless::Options options;
        options.installMeasurer = false;
        // A see-through canvas keeps what the placeholder lays apart from what lies under it.
        options.background = kNothing;
        placeholderScreen_ = std::make_unique<SdlHeadless>(options);
    }
    DrawList alone;
    alone.Add(command);
    placeholderScreen_->Render(alone);
    std::vector<Color> colors;
    colors.reserve(points.size());
    for (Vec2 p : points) {
        // Canvas y grows upwards and pixel rows downwards. Floor, unlike a bare cast, keeps a
        // point just left of the canvas at -1 instead of moving it into column 0.
        const Color drawn =
            placeholderScreen_->PixelAt(static_cast<int>(std::floor(p.x)),
                                        static_cast<int>(std::floor(Engine::kScreenHeight - p.y)));
        // Blended onto nothing, a colour is left multiplied by its own alpha.
        colors.push_back(Unpremultiplied(drawn));
    }
    return colors;
}

// A failed load is cached too, as a null entry, so a missing file is looked up once. The map owns
// the surface; callers must not free it.
const SDL_Surface* CanvasCompositor::Picture(const std::string& group, const std::string& name) {
    const std::string key = group + "/" + name;
    if (auto known = pictures_.find(key); known != pictures_.end()) return known->second.get();
    SurfacePtr rgba;
    if (const auto file = ResourceLoader::Get().Find(group, name)) {
        SurfacePtr loaded(IMG_Load(file->c_str()));
        // An empty surface is refused because PictureAt divides by the height and clamps to the
        // last column and row.
        if (loaded && loaded->w > 0 && loaded->h > 0)
            rgba.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    }
    return pictures_.emplace(key, std::move(rgba)).first->second.get();
}

}  // namespace quistel::test
