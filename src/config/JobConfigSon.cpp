/*
 * Turns a raw job record into one with parsed needs and events, and picks an event for a random
 * draw.
 */
#include "config/JobConfigSon.h"

#include <string>

#include "config/CompoundCell.h"

namespace quistel {

std::int32_t JobConfigSon::EventForDraw(float r) const {
    // With cumulative chances 0.25 and 0.75, a draw of 0.5 skips the first and picks the second,
    // while 0.75 picks neither because the comparison is strict.
    for (const auto& [id, chance] : RandomEvtDic)
        if (chance > r) return id;
    return 0;
}

// Parsing stops at the first bad cell, so `field` still names that cell when the error is filled.
std::optional<JobConfigSon> JobConfigSon::TryFrom(const JobConfig& config, CompoundCellError* error) {
    JobConfigSon son;
    static_cast<JobConfig&>(son) = config;
    std::string reason;
    const char* field = "Job_Req1";
    bool ok = CompoundCell::ParseJobRequirement(config.Job_Req1, son.IQNeed, son.EQNeed, &reason);
    if (ok) {
        field = "Job_Req2";
        ok = CompoundCell::ParseJobRequirement(config.Job_Req2, son.IQNeed, son.EQNeed, &reason);
    }
    if (ok) {
        field = "Job_Event";
        ok = CompoundCell::ParseJobEvents(config.Job_Event, son.RandomEvtDic, &reason);
    }
    if (ok) return son;
    if (error != nullptr) *error = CompoundCellError{field, reason};
    return std::nullopt;
}

}  // namespace quistel
