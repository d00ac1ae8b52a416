/*
 * Turns JSON values into floats and points, giving nullopt rather than a partial result; Pair runs
 * both elements through Number.
 */
#include "house/LayoutJson.h"

#include <cmath>
#include <limits>

namespace quistel::layout_json {

std::optional<float> Number(const nlohmann::json& j) {
    if (!j.is_number()) return std::nullopt;
    const auto v = j.get<double>();
    // The negated comparison also rejects NaN, which a plain greater-than test would let through.
    if (!(std::abs(v) <= std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(v);
}

std::optional<Vec2> Pair(const nlohmann::json& j, bool longer) {
    if (!j.is_array() || j.size() < 2 || (!longer && j.size() != 2)) return std::nullopt;
    auto x = Number(j[0]), y = Number(j[1]);
    if (!x || !y) return std::nullopt;
    return Vec2{*x, *y};
}

}  // namespace quistel::layout_json
