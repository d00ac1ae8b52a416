#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Makes `value`, saved under `key`, safe for its typed read: a number where the key keeps an int
// but that no int holds (outside the 32-bit range, or with a fraction) becomes null, which the
// typed read reports as a value of the wrong kind and replaces by its default. Returns where
// each such number was below the key ("" for the value itself, "/1/Count", "[3]").
std::vector<std::string> ClearNumbersNoIntHolds(std::string_view key, nlohmann::ordered_json& value);

}  // namespace SaveDocument

}  // namespace quistel
