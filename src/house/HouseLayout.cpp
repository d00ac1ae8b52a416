/*
 * Turns the layout's JSON text into a HouseLayout and gathers faults as text on the way. The world
 * size is read before the screens, because a broken screen falls back to the world's centre. Slots
 * pass through ReadSlot and keep their file order, which is also their drawing order. One faulty
 * slot or screen does not stop the reading of the others.
 */
#include "house/HouseLayout.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "house/LayoutJson.h"

namespace quistel {

namespace {

using Json = nlohmann::json;

using layout_json::Number;

// [x, y] or more numbers (a camera position may carry a depth), the first two taken.
std::optional<Vec2> Pair(const Json& j) { return layout_json::Pair(j, true); }

// Both sides must be present, numeric and above zero; a width of 0 is refused just like a missing
// one.
std::optional<Vec2> Size(const Json& j, const char* wide, const char* high) {
    if (!j.is_object() || !j.contains(wide) || !j.contains(high)) return std::nullopt;
    auto w = Number(j[wide]), h = Number(j[high]);
    if (!w || !h || *w <= 0 || *h <= 0) return std::nullopt;
    return Vec2{*w, *h};
}

// A slot without a name is reported by its index, later faults by its name. Nothing half read
// leaves this function: the caller gets a complete place or nothing.
std::optional<HouseSlotPlace> ReadSlot(const Json& j, std::size_t index, std::vector<std::string>& problems) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        problems.push_back(fmt::format("slots[{}] has no name", index));
        return std::nullopt;
    }
    HouseSlotPlace place;
    place.name = j["name"].get<std::string>();
    auto canvas = j.contains("canvas") ? Pair(j["canvas"]) : std::nullopt;
    auto x = j.contains("x") ? Number(j["x"]) : std::nullopt;
    auto bottom = j.contains("bottom") ? Number(j["bottom"]) : std::nullopt;
    if (!canvas || canvas->x <= 0 || canvas->y <= 0 || !x || !bottom) {
        problems.push_back(fmt::format("slot {} needs a canvas [w, h], x and bottom", place.name));
        return std::nullopt;
    }
    place.canvas = *canvas;
    place.bottomCentre = {*x, *bottom};
    // The decoration is optional and its absence is no fault. It then stands at the middle of the
    // canvas's top edge: a canvas of 300 by 200 gives (150, 200).
    if (auto decoration = j.contains("decoration") ? Pair(j["decoration"]) : std::nullopt)
        place.decoration = *decoration;
    else
        place.decoration = {canvas->x / 2, canvas->y};
    return place;
}

}  // namespace

// The pointer leads into `slots` itself, so it holds until that list changes; HouseSuite also
// subtracts the list's start from it to get the slot's index.
const HouseSlotPlace* HouseLayout::Slot(std::string_view name) const {
    for (const auto& slot : slots)
        if (slot.name == name) return &slot;
    return nullptr;
}

HouseLayout HouseLayout::Parse(const std::string& text, std::vector<std::string>& problems) {
    HouseLayout layout;
    // With exceptions switched off, broken text gives a discarded value, which is not an object
    // and so ends in the branch below.
    const Json root = Json::parse(text, nullptr, false);
    if (!root.is_object()) {
        problems.push_back("the layout is not a JSON object");
        return layout;
    }
    if (auto world = root.contains("world") ? Size(root["world"], "width", "height") : std::nullopt)
        layout.world = *world;
    else
        problems.push_back("world needs a positive width and height");
    // Unlike the world size, this entry may be left out without a report; a faulty one is reported
    // and the default stays.
    if (root.contains("decorationCanvas")) {
        if (auto canvas = Size(root["decorationCanvas"], "width", "height"))
            layout.decorationCanvas = *canvas;
        else
            problems.push_back("decorationCanvas needs a positive width and height");
    }

    // The key is tested first because reading a missing key of a const JSON object is undefined. A
    // missing list becomes null, which is no array and is reported as such.
    const Json& slots = root.contains("slots") ? root["slots"] : Json();
    if (!slots.is_array()) problems.push_back("slots is not a list");
    for (std::size_t i = 0; slots.is_array() && i < slots.size(); ++i) {
        auto place = ReadSlot(slots[i], i, problems);
        if (!place) continue;
        if (layout.Slot(place->name) != nullptr) {
            problems.push_back(fmt::format("slot {} is placed twice; the first place counts", place->name));
            continue;
        }
        layout.slots.push_back(std::move(*place));
    }

    const Json& screens = root.contains("screens") ? root["screens"] : Json();
    if (!screens.is_array()) problems.push_back("screens is not a list");
    for (std::size_t i = 0; screens.is_array() && i < screens.size(); ++i) {
        const Json& screen = screens[i];
        auto camera = screen.is_object() && screen.contains("camera") ? Pair(screen["camera"]) : std::nullopt;
        const bool listed = screen.is_object() && screen.contains("slots") && screen["slots"].is_array();
        if (!camera || !listed) {
            problems.push_back(fmt::format("screens[{}] needs a camera [x, y, z] and a list of slots", i));
            // The indexes of the screens after it stay as written.
            layout.config.MainCameraPos.push_back({layout.world.x / 2, layout.world.y / 2});
            continue;
        }
        std::vector<std::string> names;
        for (const Json& name : screen["slots"])
            if (name.is_string()) names.push_back(name.get<std::string>());
        // The key is the screen's index in the file and matches its entry in MainCameraPos. A
        // broken screen 1 gets a camera at the centre, (1440, 640) in a world of 2880 by 1280, but
        // no slot list, and screen 2 keeps index 2. Names that are not strings are dropped without
        // a report.
        layout.config.FurnitureSortByScreen.insert_or_assign(static_cast<int>(i), std::move(names));
        layout.config.MainCameraPos.push_back(*camera);
    }
    return layout;
}

HouseLayout HouseLayout::Load() {
    return layout_json::Load<HouseLayout>("房屋布局", "房间里不摆家具");
}

}  // namespace quistel
