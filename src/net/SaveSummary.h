#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

namespace quistel {

// What a player knows a save by: how far the flat has come, the gold, the chapters played
// through and when it was last played.
struct SaveSummary {
    int level = 1;
    int money = 0;
    int chaptersPassed = 0;
    // The save's time ("UT"), whole seconds since 1970 UTC; 0 for a save never written.
    std::int64_t lastPlayed = 0;

    // Read from a save as the models would load it: a key the save does not hold gives the
    // value a new player starts with. A chapter counts once every level the story tables give
    // it has been passed.
    static SaveSummary Of(const nlohmann::ordered_json& save);
};

}  // namespace quistel
