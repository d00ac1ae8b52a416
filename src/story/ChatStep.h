#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/StoryConfig.h"
#include "config/TableTypes.h"

namespace quistel {

// What the chat does with the line it has come to: the one place that reads a chat line's
// kind, so the chat screen and the story walker cannot disagree about where a level goes.
struct ChatStep {
    enum class Kind {
        // A line is shown and the chat goes on to `next`.
        Line,
        // The chat waits for one of `options`.
        Choice,
        // The level ends with `outcome`.
        End,
        // A line of an unknown kind: the chat stops.
        Stop,
        // The id names no line: a fault of the tables; the chat stops.
        Missing,
    };

    // End-line outcomes.
    static constexpr std::int32_t kFailed = -1;
    static constexpr std::int32_t kPassEq = 1;
    static constexpr std::int32_t kPassIq = 2;

    // One option of a choice, in its button's order (0 the first, 1 the second).
    struct Option {
        int index = 0;
        std::string text;
        std::int32_t target = 0;
    };

    Kind kind = Kind::Missing;
    std::int32_t lineId = 0;
    // The line itself; nothing when missing.
    const StoryConfig* line = nullptr;
    std::int32_t next = 0;
    // Only the options with text: an empty option text hides its button.
    std::vector<Option> options;
    std::int32_t outcome = 0;

    // The step for the line `lineId`.
    static ChatStep At(const TableDict<StoryConfig>& lines, std::int32_t lineId);

    // The "+1" hint an option shows: 1 (EQ) or 2 (IQ) when the line it leads to has an EQ or
    // IQ outcome in To1, 0 for none. The line's kind is not asked, only its To1.
    static int HintOf(const TableDict<StoryConfig>& lines, std::int32_t target);

    // Whether an end outcome opens the pass window, the fail window, or neither.
    static bool IsPass(std::int32_t outcome) { return outcome == kPassEq || outcome == kPassIq; }
    static bool IsFail(std::int32_t outcome) { return outcome == kFailed; }
};

}  // namespace quistel
