/*
 * Builds one large save in memory as a JSON object and returns it by value, touching no file. All
 * its values come from constants and loop counters, so each call gives the same content and runs
 * can be compared. Sections indexed by id use the id's decimal text as the key, since JSON object
 * keys are strings.
 */
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "save/KeyValueFile.h"

namespace quistel::bench {

using Json = KeyValueFile::Json;

// A save after months of play: every chapter and level passed, every furniture slot
// upgraded, a full bag, many buffs, two careers worked through, tasks and red dots.
inline Json LateGameSave() {
    Json save = Json::object();
    save["Version"] = KeyValueFile::kVersion;
    // Both times are strings, unlike the plain numbers around them, and lie 600 apart.
    save["UT"] = "1735689600";
    save["LastTime"] = "1735689000";
    save["Experience"] = 987654;
    save["Level"] = 38;
    save["Skin"] = "skin_38";
    save["Strength"] = 17;
    save["StrenCountTime"] = 241;
    save["GuideId"] = 11;
    save["RealNameStatus"] = 1;
    save["ChildGameTime"] = 0;
    save["HangNumber"] = 64;
    save["DailyBuyStrenTimes"] = 2;
    save["Iq"] = 512;
    save["Eq"] = 498;
    // Still fits a signed 32-bit integer, whose largest value is 2,147,483,647.
    save["Money"] = 2'000'000'000;
    save["MusicSwitch"] = 1;
    save["SFXSwitch"] = 0;

    Json chapters = Json::object();
    for (int chapter = 1; chapter <= 60; ++chapter) {
        // Chapters 1 to 57 keep their number; 58, 59 and 60 become 101, 102 and 103, the ids
        // repeated in UnlockFbIds and under "4" in RedDict.
        int id = chapter <= 57 ? chapter : 100 + chapter - 57;
        Json passPart = Json::object();
        Json rewarded = Json::object();
        for (int part = 1; part <= 5; ++part) {
            // Of the five parts only part 3 gets 4; the others get 6.
            passPart[std::to_string(part)] = (part % 3 == 0) ? 4 : 6;
            rewarded[std::to_string(part)] = true;
        }
        chapters[std::to_string(id)] = {
            {"PassPart", passPart}, {"Rewarded", rewarded}, {"Index", 5}, {"JumpTo", 5}};
    }
    save["Chapter"] = chapters;
    save["ChapterIndex"] = 57;
    save["UnlockFbIds"] = Json::array({101, 102, 103});
    // Lists are spelled Json::array because a braced list of pairs that start with a string turns
    // into an object.
    save["RedDict"] = {{"1", Json::array({20001, 20002, 20003})},
                       {"2", Json::array({30001, 30002, 30003, 30004, 30005})},
                       {"3", Json::array({40001, 40002, 40003, 40004, 40005})},
                       {"4", Json::array({101, 102, 103})}};

    const char* slots[] = {"Sofa", "TvDask", "Dask",    "Fan",          "Chest",
                           "Bed",  "Tv",     "Shoebox", "DiningTables", "Washer"};
    Json normal = Json::object();
    // The bound must match the length of slots. Ids run from 109 for Sofa to 1009 for Washer.
    for (int i = 0; i < 10; ++i)
        normal[slots[i]] = {
            {"Id", (i + 1) * 100 + 9}, {"Level", 4}, {"Status", 2}, {"TotalLv", 44}};
    save["NormalFurnitureDict"] = normal;
    const char* specials[] = {"WorkDesk", "AirCondition", "Microwave", "Pc", "Refrigerator"};
    Json special = Json::object();
    // The offset of 11 continues the hundreds after the ten normal slots: WorkDesk gets 1105,
    // Refrigerator 1505.
    for (int i = 0; i < 5; ++i)
        special[specials[i]] = {{"Id", (i + 11) * 100 + 5}, {"UnClock", 1}, {"Level", 5}};
    save["SpecialFurnitureDict"] = special;

    save["NpcDict"] = {{"1", 1}, {"2", 1}, {"3", 1}};
    save["SmallFurnitureList"] = Json::array({40001, 40002, 40003, 40004, 40005});
    Json buffs = Json::object();
    // Keys 1001 to 1030, with values rising from 86400 to 93650.
    for (int i = 0; i < 30; ++i) buffs[std::to_string(1001 + i)] = 86400 + i * 250;
    save["Buffs"] = buffs;
    Json bag = Json::object();
    // The first half takes ids 30001 to 30020. From i = 20 the ids are 40021 to 40040, clear of
    // the 40001 to 40005 in SmallFurnitureList. Counts run from 3 to 42.
    for (int i = 0; i < 40; ++i)
        bag[std::to_string(i < 20 ? 30001 + i : 40001 + i)] = {{"Count", 3 + i}};
    save["BagDict"] = bag;

    // The same id is the last key of JobExpDic below.
    save["NowWorkID"] = 10021003;
    save["DailyJobEvtTimes"] = 4;
    save["JobExpDic"] = {{"10001000", 1200},  {"10011001", 5400}, {"10011002", 9000},
                         {"10011003", 20000}, {"10021001", 5400}, {"10021002", 9000},
                         {"10021003", 14000}};
    save["JobEvtShowed"] = Json::array({1, 2, 3, 4});
    save["UniqueEvtIds"] = Json::array({1, 3});
    Json tasks = Json::object();
    for (int i = 0; i < 9; ++i) tasks[std::to_string(i + 1)] = 1000 + i * 37;
    save["NormalTskDic"] = tasks;
    Json mainTasks = Json::array();
    // 120 ids without a gap, 1000 to 1119.
    for (int i = 0; i < 120; ++i) mainTasks.push_back(1000 + i);
    save["MainTskRewardedIds"] = mainTasks;
    return save;
}

}  // namespace quistel::bench
