#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"
#include "engine/ResourceLoader.h"
#include "platform/Log.h"

namespace quistel::layout_json {

// A number the house can hold: one beyond a float's range would stand at infinity.
std::optional<float> Number(const nlohmann::json& j);

// [x, y]; with `longer` also a list of more numbers whose first two are taken (a camera
// position may carry a depth).
std::optional<Vec2> Pair(const nlohmann::json& j, bool longer = false);

// The layout file kGroup/kName of T read with T::Parse: a missing file gives the empty layout
// and each problem is logged, the layout keeping what could be read. `what` names the file
// in the log, `without` says what the flat lacks when it is missing.
template <class T>
T Load(const char* what, const char* without) {
    auto text = ResourceLoader::Get().LoadText(T::kGroup, T::kName);
    if (!text) {
        Log::Get().error("找不到{} {}/{}，{}", what, T::kGroup, T::kName, without);
        return {};
    }
    std::vector<std::string> problems;
    T layout = T::Parse(*text, problems);
    for (const auto& problem : problems) Log::Get().error("{}有误: {}", what, problem);
    return layout;
}

}  // namespace quistel::layout_json
