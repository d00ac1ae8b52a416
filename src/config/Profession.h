/*
 * Describes one job row whose columns map to string members only. Number-like cells such as the
 * level or salary therefore need converting where they are used, and comparing them directly
 * compares text, so "10" sorts before "9".
 */
#pragma once

#include <string>

#include "config/RecordField.h"

namespace quistel {

// One job level as the profession table describes it; every cell is kept as text.
struct Profession {
    std::string Job_ID;
    std::string Job_Quality;
    std::string Job_Desc;
    std::string Job_LV;
    std::string Job_Title;
    std::string Job_Salary;
    std::string Job_Req1;
    std::string Job_Req2;
    std::string Job_Req_Exp;
    std::string Job_Event;

    static const RecordFields<Profession>& Fields() {
        // The list is a function-local static, so the reference returned stays valid for the rest
        // of the program's normal run.
        static const RecordFields<Profession> fields{
            {"Job_ID", &Profession::Job_ID},           {"Job_Quality", &Profession::Job_Quality},
            {"Job_Desc", &Profession::Job_Desc},       {"Job_LV", &Profession::Job_LV},
            {"Job_Title", &Profession::Job_Title},     {"Job_Salary", &Profession::Job_Salary},
            {"Job_Req1", &Profession::Job_Req1},       {"Job_Req2", &Profession::Job_Req2},
            {"Job_Req_Exp", &Profession::Job_Req_Exp}, {"Job_Event", &Profession::Job_Event}};
        return fields;
    }
};

}  // namespace quistel
