/*
 * Tests the loaded tables against each other and against ids fixed in the code, and records what
 * does not fit as faults, so one run can list many of them. Check calls one function per subject;
 * each reads the shared tables, changes nothing but the fault list and relies on no earlier one,
 * so their order only sets the order of the faults. Ids are looked up through tables keyed by id
 * where there is one, otherwise through sets built on the spot.
 */
#include "config/GameTableRules.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "config/CompoundCell.h"
#include "config/GlobalConstRules.h"
#include "config/TableIndex.h"
#include "config/TableText.h"
#include "config/TaskType.h"

namespace quistel {

namespace {

// The job a new player holds.
constexpr std::int32_t kStartingJob = 10001000;

// The id is what gets looked up; the slot name serves only the fault texts.
struct FirstRecord {
    const char* slot;
    std::int32_t id;
};

// The records the furniture models start every slot and piece on.
constexpr FirstRecord kNormalSlots[] = {{"Sofa", 101},         {"TvDask", 201}, {"Dask", 301}, {"Fan", 401},
                                        {"Chest", 501},        {"Bed", 601},    {"Tv", 701},   {"Shoebox", 801},
                                        {"DiningTables", 901}, {"Washer", 1001}};
// These are checked for presence only, while the chains of the normal slots are also walked.
constexpr FirstRecord kSpecialPieces[] = {
    {"WorkDesk", 1101}, {"AirCondition", 1201}, {"Microwave", 1301}, {"Pc", 1401}, {"Refrigerator", 1501}};

// Takes 64 bits so that the experience sums fit as well as the 32-bit cells.
std::string Num(std::int64_t value) { return std::to_string(value); }

// Collects the ids a column holds, for tables whose record key need not be that id. Repeated ids
// fall together in the set, so repeats have to be found by DistinctIds.
template <class T>
std::unordered_set<std::int32_t> IdsOf(const LoadedTable<T>& table, std::int32_t T::*member) {
    std::unordered_set<std::int32_t> ids;
    for (const auto& [key, record] : table.records) ids.insert(record.get()->*member);
    return ids;
}

// Tables the game turns into maps by an id of their own, where a repeated id would hide a row.
template <class T>
void DistinctIds(const LoadedTable<T>& table, std::int32_t T::*member, const char* field, ContentFaultList& faults) {
    // Unique reports to a TableFaults, not to the content list, so its faults are gathered here
    // and then copied over. Only the faults matter; the call's result is not used.
    auto local = TableFaults::Collecting();
    TableIndex::Unique(table, member, field, local);
    for (const auto& fault : local.All()) faults.Add(fault);
}

// Id 0 gets no special treatment here. Callers whose column uses 0 for "no item" must test for it
// first.
template <class T>
void ItemExists(const ContentTables& t, const LoadedTable<T>& table, int key, const char* field, std::int32_t id,
                ContentFaultList& faults) {
    if (!t.HasItem(id)) faults.At(table, key, field, std::string(field) + " " + Num(id) + " names no item of Item.csv");
}

// The task's reward cell is parsed without asking for a reason, and whatever ids the parse put
// into the map are looked up. An empty map gives no fault.
template <class T>
void RewardItemsExist(const ContentTables& t, const LoadedTable<T>& tasks, ContentFaultList& faults) {
    for (const auto& [key, task] : tasks.records) {
        OrderedMap<std::int32_t, std::int32_t> rewards;
        CompoundCell::ParseRewards(task->ItemId, rewards, nullptr);
        for (const auto& [id, count] : rewards)
            if (!t.HasItem(id)) faults.At(tasks, key, "ItemId", "reward item " + Num(id) + " is not in Item.csv");
    }
}

// The parts of the game that cannot do without a row of their table.
void CheckTablesWithRows(const ContentTables& t, ContentFaultList& faults) {
    // The second argument says what would be lacking. Tables not listed, such as the events and
    // the main tasks, may be empty as far as this function goes.
    faults.NeedsRows(t.globalConst, "its tuning constants");
    faults.NeedsRows(t.sceneExp, "the flat's levels");
    faults.NeedsRows(t.normalSuite, "the furniture of the flat's slots");
    faults.NeedsRows(t.specialSuite, "the special furniture");
    faults.NeedsRows(t.job, "the jobs");
    faults.NeedsRows(t.normalTask, "the task chain");
    faults.NeedsRows(t.guide, "the new player's guide");
    faults.NeedsRows(t.theatre, "the amphitheater's visitors");
}

// The record key is the row's position, and it must equal the level the row states. If the row for
// level 3 were left out, the row for level 4 would sit at position 3 and be reported, and so would
// the rows after it.
void CheckSceneLevels(const ContentTables& t, ContentFaultList& faults) {
    for (const auto& [position, level] : t.sceneExp.records) {
        if (level->Level != position)
            faults.At(t.sceneExp, position, "Level",
                      "the row at position " + Num(position) + " is read for level " + Num(position) +
                          " but says level " + Num(level->Level));
    }
}

// Checks the rows one by one, then the first record of each slot, then the chains from those
// records. A NextId of 0 ends a chain.
void CheckNormalSuites(const ContentTables& t, ContentFaultList& faults) {
    for (const auto& [key, suite] : t.normalSuite.records) {
        if (suite->NextId != 0 && !t.normalSuiteById.contains(suite->NextId))
            faults.At(t.normalSuite, key, "NextId",
                      "NextId " + Num(suite->NextId) + " names no NormalFurniture record");
        // A record without steps leaves a tap on its slot no step to take, so nothing leads past it.
        if (suite->NextId != 0 && !TableText::StepList(suite->UpLevel))
            faults.At(t.normalSuite, key, "UpLevel",
                      "a record without steps must be the last of its chain, but NextId is " + Num(suite->NextId));
    }
    for (const auto& [slot, id] : kNormalSlots) {
        if (!t.normalSuiteById.contains(id))
            faults.OfTable(t.normalSuite, "the first record " + Num(id) + " of the slot " + slot + " is missing");
    }
    // A chain that leads back into itself lets a slot be stepped up for ever; the fault sits at
    // the NextId that closes the circle.
    std::unordered_map<std::int32_t, int> rowOf;
    // emplace keeps the first row when an id is repeated, so the walk below follows that row.
    for (const auto& [key, suite] : t.normalSuite.records) rowOf.emplace(suite->Id, key);
    for (const auto& [slot, first] : kNormalSlots) {
        std::unordered_set<std::int32_t> seen;
        // Stops at 0 and at an id without a row. The checks above have already reported such an
        // id, either as a bad NextId or as a missing first record.
        for (std::int32_t id = first; id != 0 && rowOf.contains(id);) {
            seen.insert(id);
            const std::int32_t next = t.normalSuite.records.find(rowOf[id])->get()->NextId;
            // The current id is in the set before its successor is tested, so a record naming
            // itself is caught too. With 101 to 102 to 101, the walk reaches 102, finds 101
            // already seen and reports the row of 102.
            if (seen.contains(next)) {
                faults.At(t.normalSuite, rowOf[id], "NextId",
                          "the chain of the slot " + std::string(slot) + " comes back to record " + Num(next));
                break;
            }
            id = next;
        }
    }
}

// The flat grows only on the experience of furniture steps, and a record opens only at its
// scene level: if the steps open at some level cannot together reach the next one, every
// player is stuck there for good. A slot's first step (the purchase, or the piece a new player
// already owns) gives no experience; every later step gives its record's Exp.
void CheckFlatCanGrow(const ContentTables& t, ContentFaultList& faults) {
    // Levels are looked up by position from 1. The last one is not tested, since there is no
    // further level to reach from it.
    const auto& levels = t.sceneExp.records;
    std::int64_t needed = 0;
    for (int level = 1; level < static_cast<int>(levels.size()); ++level) {
        const auto* row = levels.find(level);
        // A gap in the positions ends the check, because the sum needed beyond it cannot be known.
        if (row == nullptr) return;
        // The need adds up over the levels: with Exp 100 at level 1 and 150 at level 2, leaving
        // level 2 takes 250 in all. The offer is counted afresh from each chain's start at every
        // level, so both sides are totals and can be compared.
        needed += (*row)->Exp;
        std::int64_t offered = 0;
        for (const auto& [slot, first] : kNormalSlots) {
            bool firstRecord = true;
            std::int32_t id = first;
            // The walk ends at the chain's end, at a record still locked, and on a loop.
            for (int hops = 0; id != 0 && hops <= static_cast<int>(t.normalSuiteById.size()); ++hops) {
                const auto* suite = t.normalSuiteById.find(id);
                // A locked record ends the walk even if a later one has a lower SceneValue, since
                // the chain can only be climbed in order.
                if (suite == nullptr || (*suite)->SceneValue > level) break;
                const auto steps = TableText::StepList((*suite)->UpLevel);
                const std::int64_t count = steps ? static_cast<std::int64_t>(steps->size()) : 0;
                // With Exp 10 and 5 steps, a slot's first record gives 40 and a later one 50. The
                // max keeps a first record without steps at 0 where the subtraction would give -1.
                offered += std::max<std::int64_t>(count - (firstRecord ? 1 : 0), 0) * (*suite)->Exp;
                firstRecord = false;
                id = (*suite)->NextId;
            }
        }
        if (offered < needed) {
            faults.At(t.sceneExp, level, "Exp",
                      "the furniture open up to flat level " + Num(level) + " gives " + Num(offered) +
                          " experience in all, but reaching level " + Num(level + 1) + " takes " + Num(needed) +
                          ": no player gets past level " + Num(level));
            // Only the first level that cannot be left is reported; the levels above it are out of
            // reach anyway.
            return;
        }
    }
}

// In NextId and the two item columns, 0 means none and is skipped; any other value must exist.
void CheckSpecialSuites(const ContentTables& t, ContentFaultList& faults) {
    const auto& suites = t.specialSuiteById;
    for (const auto& [key, suite] : suites.records) {
        if (suite->NextId != 0 && !suites.records.contains(suite->NextId))
            faults.At(suites, key, "NextId", "NextId " + Num(suite->NextId) + " names no SpecialFurniture record");
        if (suite->CallreqItem != 0) ItemExists(t, suites, key, "CallreqItem", suite->CallreqItem, faults);
        if (suite->UpLevelItem != 0) ItemExists(t, suites, key, "UpLevelItem", suite->UpLevelItem, faults);
    }
    for (const auto& [piece, id] : kSpecialPieces) {
        if (!suites.records.contains(id))
            faults.OfTable(suites, "the first record " + Num(id) + " of the piece " + piece + " is missing");
    }
}

void CheckSmallFurniture(const ContentTables& t, ContentFaultList& faults) {
    const auto& decorations = t.smallFurniture;
    for (const auto& [key, decoration] : decorations.records) {
        // Unlike a NextId, GuideId has no value for "none": 0 is looked up like any other id.
        if (!t.normalSuiteById.contains(decoration->GuideId))
            faults.At(decorations, key, "GuideId",
                      "GuideId " + Num(decoration->GuideId) + " names no NormalFurniture record");
        // The decoration is also the bag item a level rewards.
        if (!t.item.records.contains(decoration->Id))
            faults.At(decorations, key, "Id", "decoration " + Num(decoration->Id) + " has no item in Item.csv");
    }
    // Owning a decoration is known by its buff, so two decorations cannot share one.
    DistinctIds(decorations, &SmallFurniture::BuffId, "BuffId", faults);
}

// Each character must belong to an existing chapter, so an FbId of 0 gets no exemption, while a
// CallreqItem of 0 means no item.
void CheckCharacters(const ContentTables& t, ContentFaultList& faults) {
    const auto& npcs = t.npcConfig;
    DistinctIds(npcs, &NpcConfig::Id, "Id", faults);
    for (const auto& [key, npc] : npcs.records) {
        if (!t.chapterById.contains(npc->FbId))
            faults.At(npcs, key, "FbId", "FbId " + Num(npc->FbId) + " names no chapter of ChapterConfig.csv");
        if (npc->CallreqItem != 0) ItemExists(t, npcs, key, "CallreqItem", npc->CallreqItem, faults);
    }
}

void CheckJobs(const ContentTables& t, ContentFaultList& faults) {
    const auto& jobs = t.job;
    DistinctIds(jobs, &JobConfig::Job_ID, "Job_ID", faults);
    const auto jobIds = IdsOf(jobs, &JobConfig::Job_ID);
    const auto eventIds = IdsOf(t.event, &EventCfg::Event_ID);
    if (!jobIds.contains(kStartingJob)) faults.OfTable(jobs, "the starting job " + Num(kStartingJob) + " is missing");
    // The pointers are borrowed from the table's records and last only for this call. With a
    // repeated Job_ID the first row stands for the id.
    std::unordered_map<std::int32_t, const JobConfig*> byId;
    for (const auto& [key, job] : jobs.records) byId.emplace(job->Job_ID, job.get());
    for (const auto& [key, job] : jobs.records) {
        if (job->Next_ID != 0 && !jobIds.contains(job->Next_ID))
            faults.At(jobs, key, "Next_ID", "Next_ID " + Num(job->Next_ID) + " names no job");
        // A promotion keeps the career: its picture, its card and its experience stay one line's.
        if (const auto next = byId.find(job->Next_ID); job->Next_ID != 0 && next != byId.end()) {
            if (next->second->Job_Desc != job->Job_Desc) {
                std::string text = "Next_ID " + Num(job->Next_ID) + " is a job of ";
                text.append(next->second->Job_Desc).append(", not of ").append(job->Job_Desc);
                faults.At(jobs, key, "Next_ID", text);
            } else if (next->second->Job_Req_Exp <= job->Job_Req_Exp) {
                faults.At(jobs, key, "Job_Req_Exp",
                          "Job_Req_Exp " + Num(job->Job_Req_Exp) + " does not stay below the next job's " +
                              Num(next->second->Job_Req_Exp) + " (" + Num(job->Next_ID) +
                              "): the promotion would come at once");
            }
        }
        // A career's first job must ask for 0, so by the rule above its next job asks for at least
        // 1.
        if (job->Job_LV == 1 && job->Job_Req_Exp != 0)
            faults.At(jobs, key, "Job_Req_Exp",
                      "the first job of " + job->Job_Desc + " asks Job_Req_Exp " + Num(job->Job_Req_Exp) +
                          ": the career would never unlock");
        OrderedMap<std::int32_t, float> events;
        CompoundCell::ParseJobEvents(job->Job_Event, events, nullptr);
        // Only the ids are checked; the chance that comes with each is not looked at.
        for (const auto& [id, chance] : events)
            if (!eventIds.contains(id))
                faults.At(jobs, key, "Job_Event", "event " + Num(id) + " is not in " + t.event.file);
    }
}

// The job window lists a career by its first job (Job_LV 1) and unlocks it there: one each.
void CheckCareerStarts(const ContentTables& t, ContentFaultList& faults) {
    const auto& jobs = t.job;
    // A vector with a linear search keeps the careers in the order of their first rows, so the
    // faults below come out in that order. An unordered container would promise none.
    std::vector<std::string> careers;
    std::unordered_map<std::string, std::int32_t> firstOf;
    for (const auto& [key, job] : jobs.records) {
        if (std::find(careers.begin(), careers.end(), job->Job_Desc) == careers.end()) careers.push_back(job->Job_Desc);
        if (job->Job_LV != 1) continue;
        // emplace leaves an existing entry alone, so when a second job of level 1 turns up, first
        // still points to the earlier job's id and the message can name it.
        const auto [first, added] = firstOf.emplace(job->Job_Desc, job->Job_ID);
        if (!added)
            faults.At(jobs, key, "Job_LV",
                      job->Job_Desc + " has its first job (Job_LV 1) in " + Num(first->second) + " already");
    }
    for (const std::string& career : careers)
        if (!firstOf.contains(career))
            faults.OfTable(jobs, "career " + career +
                                     " has no first job (Job_LV 1): its card could never be shown or unlocked");
}

void CheckEvents(const ContentTables& t, ContentFaultList& faults) {
    DistinctIds(t.event, &EventCfg::Event_ID, "Event_ID", faults);
    for (const auto& [key, event] : t.event.records) {
        std::int32_t id = 0;
        std::int32_t count = 0;
        // The id and the count mean something only after a successful parse. A cell "2001|0"
        // yields 2001 and 0, so the item is looked up and the count is reported.
        if (!CompoundCell::ParsePair(event->Event_Reward, id, count, nullptr)) continue;
        if (!t.HasItem(id)) faults.At(t.event, key, "Event_Reward", "reward item " + Num(id) + " is not in Item.csv");
        if (count <= 0)
            faults.At(t.event, key, "Event_Reward", "the reward's count " + Num(count) + " is not above 0");
        if (event->AD_Support < 0 || event->AD_Support > 2)
            faults.At(t.event, key, "AD_Support",
                      "AD_Support " + Num(event->AD_Support) + " is none of 0 (take), 1 (take or video), 2 (video)");
    }
}

// A NextId of 0 ends the task chain; any other value, even a negative one, must be the Id of a
// task.
void CheckNormalTasks(const ContentTables& t, ContentFaultList& faults) {
    const auto& tasks = t.normalTask;
    DistinctIds(tasks, &NormalTskCfg::Id, "Id", faults);
    const auto ids = IdsOf(tasks, &NormalTskCfg::Id);
    for (const auto& [key, task] : tasks.records) {
        if (task->NextId != 0 && !ids.contains(task->NextId))
            faults.At(tasks, key, "NextId", "NextId " + Num(task->NextId) + " names no task");
        if (!IsTaskType(task->TaskType))
            faults.At(tasks, key, "TaskType", "TaskType " + Num(task->TaskType) + " is no kind of task (1 to 9)");
    }
    RewardItemsExist(t, tasks, faults);
}

// Every main task needs a chapter, so a CheckPoint of 0 is looked up and not skipped.
void CheckMainTasks(const ContentTables& t, ContentFaultList& faults) {
    const auto& tasks = t.mainTask;
    DistinctIds(tasks, &MainTskCfg::Id, "Id", faults);
    for (const auto& [key, task] : tasks.records) {
        if (!t.chapterById.contains(task->CheckPoint))
            faults.At(tasks, key, "CheckPoint", "CheckPoint " + Num(task->CheckPoint) + " names no chapter");
    }
    RewardItemsExist(t, tasks, faults);
}

void CheckGuide(const ContentTables& t, ContentFaultList& faults) {
    const auto& steps = t.guide;
    DistinctIds(steps, &GuideCfg::Id, "Id", faults);
    const auto ids = IdsOf(steps, &GuideCfg::Id);
    // A new player's guide begins at step 1.
    if (!ids.contains(1)) faults.OfTable(steps, "the first guide step 1 is missing");
    for (const auto& [key, step] : steps.records) {
        // Any NextId of 0 or below ends the guide, so -1 passes here, though in the task chain it
        // would be a fault.
        if (step->NextId > 0 && !ids.contains(step->NextId))
            faults.At(steps, key, "NextId", "NextId " + Num(step->NextId) + " names no guide step");
    }
}

void CheckTheatre(const ContentTables& t, ContentFaultList& faults) {
    // The sum has 64 bits, so adding many 32-bit weights does not overflow it.
    std::int64_t total = 0;
    for (const auto& [key, visitor] : t.theatre.records) {
        // A negative weight is reported and left out of the sum, so it cannot cancel a good one: 5
        // and -5 give a total of 5 and one fault, for the row alone.
        if (visitor->Weight < 0)
            faults.At(t.theatre, key, "Weight", "weight " + Num(visitor->Weight) + " is below 0");
        else
            total += visitor->Weight;
    }
    // Besides weights that are all 0, this also catches a table without rows.
    if (total <= 0) faults.OfTable(t.theatre, "the visitors' weights add up to 0, so no visitor can be drawn");
}

}  // namespace

void GameTableRules::Check(const ContentTables& tables, ContentFaultList& faults) {
    CheckTablesWithRows(tables, faults);
    GlobalConstRules::Check(tables.globalConst, faults);
    CheckSceneLevels(tables, faults);
    CheckNormalSuites(tables, faults);
    CheckFlatCanGrow(tables, faults);
    CheckSpecialSuites(tables, faults);
    CheckSmallFurniture(tables, faults);
    CheckCharacters(tables, faults);
    CheckJobs(tables, faults);
    CheckCareerStarts(tables, faults);
    CheckEvents(tables, faults);
    CheckNormalTasks(tables, faults);
    CheckMainTasks(tables, faults);
    CheckGuide(tables, faults);
    CheckTheatre(tables, faults);
}

}  // namespace quistel
