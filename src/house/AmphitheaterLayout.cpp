/*
 * Turns the stage's JSON text into a layout that starts out with the defaults of the class. Each
 * field goes through a reader that yields a value or nothing; a value replaces the default, and
 * nothing adds a line to the problem list. A broken field therefore costs only itself, and parsing
 * goes on to the next one.
 */
#include "house/AmphitheaterLayout.h"

#include <fmt/format.h>

#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>

#include "house/LayoutJson.h"

namespace quistel {

namespace {

using Json = nlohmann::json;

using layout_json::Number;
// Exactly [x, y].
std::optional<Vec2> Pair(const Json& j) { return layout_json::Pair(j); }

// The whole key must be a positive decimal number: "12" gives 12, while "12a", "0", "-3" and a
// number too large for int give nothing.
std::optional<int> Id(const std::string& key) {
    int id = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
    if (error != std::errc{} || end != key.data() + key.size() || id <= 0) return std::nullopt;
    return id;
}

template <class T>
void Read(const Json& root, const char* key, T& into, std::optional<T> (*read)(const Json&),
          std::vector<std::string>& problems, const char* what) {
    // A missing key is no fault and leaves the default. The test must come first, because
    // operator[] on a const Json may not be used with a key that is absent.
    if (!root.contains(key)) return;
    if (auto value = read(root[key]))
        into = *value;
    else
        problems.push_back(fmt::format("{} needs {}", key, what));
}

}  // namespace

AmphitheaterLayout AmphitheaterLayout::Parse(const std::string& text, std::vector<std::string>& problems) {
    AmphitheaterLayout layout;
    // With exceptions switched off, broken text gives a discarded value, which is not an object
    // and so ends in the branch below.
    const Json root = Json::parse(text, nullptr, false);
    if (!root.is_object()) {
        problems.push_back("the stage is not a JSON object");
        return layout;
    }
    Read(root, "figure", layout.figure, Pair, problems, "[width, height]");
    // Both sides go back to the default together: [0, 300] gives 180 by 240, not 180 by 300.
    if (layout.figure.x <= 0 || layout.figure.y <= 0) {
        problems.push_back("figure needs a positive width and height");
        layout.figure = AmphitheaterLayout{}.figure;
    }
    Read(root, "frontBand", layout.frontBand, Number, problems, "a number");
    Read(root, "frontRow", layout.frontRow, Number, problems, "a number");
    Read(root, "backRow", layout.backRow, Number, problems, "a number");
    Read(root, "walkStart", layout.walkStart, Pair, problems, "[x, y]");
    const Json& spots = root.contains("spots") ? root["spots"] : Json();
    if (!spots.is_object()) problems.push_back("spots is not an object of visitor id to [x, y]");
    // The object test is repeated because an array could be iterated too, but its iterators have
    // no key().
    for (auto it = spots.begin(); spots.is_object() && it != spots.end(); ++it) {
        auto id = Id(it.key());
        auto at = Pair(it.value());
        if (!id || !at) {
            problems.push_back(fmt::format("spot \"{}\" needs a visitor id above 0 and its feet [x, y]", it.key()));
            continue;
        }
        layout.spots[*id] = *at;
    }
    return layout;
}

AmphitheaterLayout AmphitheaterLayout::Load() {
    return layout_json::Load<AmphitheaterLayout>("小剧场布局", "访客无处可站");
}

}  // namespace quistel
