#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quistel {

// The one reader of save text, for the local file, the cloud archive and the server's store:
// whatever it accepts the game can copy, write and load without surprises.
namespace SaveDocument {

struct Limits {
    // A save after years of play is a few hundred kilobytes.
    std::size_t maxBytes = 8u << 20;
    // The game's own records nest four deep (save, chapter map, chapter, level ratings).
    std::size_t maxDepth = 32;
};

// Reads text as a save: a JSON object within the size and depth bounds, parsed in linear time,
// each known key of the save with its type. Nothing on failure, with the reason in `reason`.
std::optional<nlohmann::ordered_json> Parse(std::string_view text, std::string& reason);
std::optional<nlohmann::ordered_json> Parse(std::string_view text, std::string& reason,
                                            const Limits& limits);

}  // namespace SaveDocument

}  // namespace quistel
