/*
 * Holds one row of the job table as a plain record, with Fields() tying each column name to its
 * member. Requirements and events stay as raw text here; JobConfigSon::TryFrom copies the record
 * and parses them.
 */
#pragma once

#include <cstdint>
#include <string>

#include "config/RecordField.h"

namespace quistel {

// One level of a career line: salary per day, requirements and random events.
struct JobConfig {
    std::int32_t Job_ID = 0;
    std::int32_t Next_ID = 0;
    std::int32_t Job_Quality = 0;
    std::string Job_Desc;
    std::int32_t Job_LV = 0;
    std::int32_t Job_Title = 0;
    std::int32_t Job_Salary = 0;
    // Job_Req1 and Job_Req2 share one format, and together they fill the IQ and EQ needs of
    // JobConfigSon.
    std::string Job_Req1;
    std::string Job_Req2;
    std::int32_t Job_Req_Exp = 0;
    std::string Job_Event;

    // Built on the first call and shared afterwards; a new column needs a member and an entry
    // here.
    static const RecordFields<JobConfig>& Fields() {
        static const RecordFields<JobConfig> fields{
            {"Job_ID", &JobConfig::Job_ID},           {"Next_ID", &JobConfig::Next_ID},
            {"Job_Quality", &JobConfig::Job_Quality}, {"Job_Desc", &JobConfig::Job_Desc},
            {"Job_LV", &JobConfig::Job_LV},           {"Job_Title", &JobConfig::Job_Title},
            {"Job_Salary", &JobConfig::Job_Salary},   {"Job_Req1", &JobConfig::Job_Req1},
            {"Job_Req2", &JobConfig::Job_Req2},       {"Job_Req_Exp", &JobConfig::Job_Req_Exp},
            {"Job_Event", &JobConfig::Job_Event}};
        return fields;
    }
};

}  // namespace quistel
