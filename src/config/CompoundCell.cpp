/*
 * Splits table cells into integers and puts them in the caller's variables or map. ReadEntry reads
 * a single entry for all four public readers, and a failure goes through Fail, which sets the
 * message and returns false in one step.
 */
#include "config/CompoundCell.h"

#include <fmt/format.h>

#include <vector>

#include "config/TableText.h"

namespace quistel {

namespace {

// A null `error` is allowed and just drops the message.
bool Fail(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
    return false;
}

// Parts 0 and 1 of an entry as integers.
bool ReadEntry(std::string_view entry, std::int32_t& first, std::int32_t& second, std::string* error) {
    const auto parts = TableText::Split(entry, '|');
    // Further parts are ignored: "5|3|9" reads as 5 and 3.
    if (parts.size() < 2) return Fail(error, fmt::format("entry '{}' has no \"|\"", entry));
    const auto a = TableText::ParseInt32(parts[0]);
    if (!a) return Fail(error, fmt::format("'{}' in entry '{}' is not an integer", parts[0], entry));
    const auto b = TableText::ParseInt32(parts[1]);
    if (!b) return Fail(error, fmt::format("'{}' in entry '{}' is not an integer", parts[1], entry));
    // Written only when both parts are good, so a failed entry leaves the outputs as they were.
    first = *a;
    second = *b;
    return true;
}

}  // namespace

bool CompoundCell::ParsePair(std::string_view text, std::int32_t& first, std::int32_t& second, std::string* error) {
    return ReadEntry(text, first, second, error);
}

// Amounts are added to what the caller passes in, so two cells can share one pair of totals:
// "1|20" and then "1|30" bring iqNeed from 0 to 50.
bool CompoundCell::ParseJobRequirement(std::string_view text, std::int32_t& iqNeed, std::int32_t& eqNeed,
                                       std::string* error) {
    if (text == "0") return true;
    if (text.find('|') == std::string_view::npos)
        return Fail(error, fmt::format("'{}' is neither 0 nor kind|amount", text));
    std::int32_t kind = 0;
    std::int32_t amount = 0;
    if (!ReadEntry(text, kind, amount, error)) return false;
    (kind == 1 ? iqNeed : eqNeed) += amount;
    return true;
}

bool CompoundCell::ParseJobEvents(std::string_view text, OrderedMap<std::int32_t, float>& events, std::string* error) {
    if (text.empty()) return Fail(error, "the cell holds no id|weight entry");
    float running = 0.0f;
    for (const auto& entry : TableText::Split(text, ';')) {
        std::int32_t id = 0;
        std::int32_t weight = 0;
        if (!ReadEntry(entry, id, weight, error)) return false;
        running += static_cast<float>(weight) / 10000.0f;
        // For "5|3000;9|2000;5|1000" the sums run 0.3, 0.5, 0.6 and the map ends as {5: 0.6, 9:
        // 0.5}.
        events.insert_or_assign(id, running);
    }
    return true;
}

bool CompoundCell::ParseRewards(std::string_view text, OrderedMap<std::int32_t, std::int32_t>& rewards,
                                std::string* error) {
    for (const auto& entry : TableText::Split(text, ';')) {
        // An empty cell or a trailing ";" is therefore no fault, while "7|x" still is one.
        if (TableText::Split(entry, '|').size() < 2) continue;
        std::int32_t id = 0;
        std::int32_t count = 0;
        if (!ReadEntry(entry, id, count, error)) return false;
        rewards.insert_or_assign(id, count);
    }
    return true;
}

}  // namespace quistel
