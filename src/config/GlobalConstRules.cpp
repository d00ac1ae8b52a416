#include "config/GlobalConstRules.h"

#include <string>
#include <unordered_map>

namespace quistel {

namespace {

constexpr int kByKey = -1;
constexpr std::int32_t kDay = 86400;
constexpr std::int32_t kWeek = 7 * kDay;

// Seconds reach at most a day, or a week for time spent away; counts and levels stay far below
// where a sum with them could overflow.
constexpr GlobalConstRules::Constant kConstants[] = {
    {"Work_Rate", "the salary multiplier of a work tick", 1, 1000, 0, kByKey},
    {"Random_Event_Rate", "the work ticks between two job-event draws", 1, kDay, 0, kByKey},
    {"Max_Event_Limit", "the most job events offered at once", 0, 100, 0, kByKey},
    {"Daily_Event_Limit", "the most job-event showings a day", 0, kDay, 0, kByKey},
    // The offline offer names it in whole hours.
    {"Work_Offline_Max_Limit", "the seconds of offline work the offer names", 3600, kWeek, 0, kByKey},
    {"Work_Offline_Min_Limit", "the fewest seconds of offline work", 0, kWeek, 0, kByKey},
    // Every level costs a point, so a cap below 1 leaves no level playable.
    {"Max_Vitality", "the stamina cap", 1, 999, 0, kByKey},
    {"Vitality_Recover_Rate", "the seconds per regenerated stamina point", 1, kDay, 0, kByKey},
    {"MIN_OFFLINE_GAP", "the seconds away before offline income", 0, kWeek, 600, kByKey},
    {"MAX_OFFLINE_GAP", "the most seconds of offline income", 0, kWeek, 28800, kByKey},
    {"HourToSec", "the seconds in an hour", 3600, 3600, 3600, kByKey},
    {"UI_LAYER_NUM", "the render layer the guide lifts to", 0, 31, 5, kByKey},
    {"CHILD_GAME_TIME_LIMIT", "the seconds a minor may play a day", 0, kDay, 3600, kByKey},
    {"MAX_BUY_STREN_TIME", "the stamina videos a day that keep the discount mark", 0, 100, 3, kByKey},
    {"ADD_STREN_NUM", "the stamina a stamina video adds", 1, 999, 6, kByKey},
    {"Theatre_Reward", "the seconds of job income an amphitheater visitor pays", 0, kDay, 0, kByKey},
    // The player starts above level 0, so 0 opens job events from the start, as 1 does.
    {"Event_Open_Level", "the flat level that opens job events", 0, 999, 0, kByKey},
    // The lobby shows quick work once the level reaches it while its last showing was below
    // it, and that starts at 0: at 0 the button would never show.
    {"Fast_Offline_Open_Level", "the flat level that opens quick work", 1, 999, 0, kByKey},
    {"IS_CLOUD_ARCHIVE", "the cloud save switch (0 off, 1 on)", 0, 1, 1, kByKey},
    {"Start_Gold", "the starting gold", 0, 1000000000, 0, 9},
    {"Start_Eq", "the starting EQ", 0, 1000000, 0, 10},
    {"Start_Iq", "the starting IQ", 0, 1000000, 0, 11},
    {"Theatre_Interval", "the seconds between amphitheater visitors", 1, kDay, 5, 13},
};

std::string Num(std::int64_t value) { return std::to_string(value); }

const GlobalConstRules::Constant* Find(const std::string& key) {
    for (const auto& constant : kConstants)
        if (key == constant.key) return &constant;
    return nullptr;
}

std::string RangeText(const GlobalConstRules::Constant& c) {
    if (c.min == c.max) return "must be " + Num(c.min);
    return "must lie between " + Num(c.min) + " and " + Num(c.max);
}

void CheckValue(const LoadedTable<GlobalConst>& table, int row, std::int32_t value, const GlobalConstRules::Constant& c,
                ContentFaultList& faults) {
    if (table.PlaceOf(row, "Value").text.empty()) {
        faults.At(table, row, "Value", std::string(c.key) + " (" + c.meaning + ") has no value");
    } else if (value < c.min || value > c.max) {
        faults.At(table, row, "Value",
                  std::string(c.key) + " is " + Num(value) + ", but " + c.meaning + " " + RangeText(c));
    }
}

}  // namespace

std::span<const GlobalConstRules::Constant> GlobalConstRules::Constants() { return kConstants; }

void GlobalConstRules::Check(const LoadedTable<GlobalConst>& table, ContentFaultList& faults) {
    // Two rows of one key would leave the game reading whichever it meets last.
    std::unordered_map<std::string, int> keyLines;
    for (const auto& [row, record] : table.records) {
        const int line = table.PlaceOf(row, "STR_key").line;
        auto [first, added] = keyLines.emplace(record->STR_key, line);
        if (!added) {
            faults.At(table, row, "STR_key",
                      "key " + record->STR_key + " is already used on line " + Num(first->second));
            continue;
        }
        if (const Constant* constant = Find(record->STR_key)) CheckValue(table, row, record->Value, *constant, faults);
    }
    for (const auto& c : kConstants) {
        if (c.position == kByKey) {
            // Without a row the game keeps its own value, which has to make sense as well.
            if (keyLines.contains(c.key) || (c.builtIn >= c.min && c.builtIn <= c.max)) continue;
            faults.OfTable(table, std::string(c.key) + " has no row, so the game would take its own " +
                                      Num(c.builtIn) + ", but " + c.meaning + " " + RangeText(c));
            continue;
        }
        // The player's start and the amphitheater read this row by position, whatever its key
        // says, so a row moved up or down would hand them another constant's value.
        const auto* record = table.records.find(c.position);
        if (record == nullptr) {
            faults.OfTable(table, "row " + Num(c.position) + " (" + c.meaning + ") is missing");
        } else if ((*record)->STR_key != c.key) {
            faults.At(table, c.position, "STR_key",
                      "row " + Num(c.position) + " is read as " + c.meaning + ", so its key must be " + c.key +
                          ", not '" + (*record)->STR_key + "'");
        }
    }
}

}  // namespace quistel
