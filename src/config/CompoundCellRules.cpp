/*
 * Runs the parsers of CompoundCell over the loaded records and turns a refusal into a fault at the
 * record's key and column. The parsed values are thrown away; only whether the cell reads matters
 * here. The suite table has its own check, which also compares two step lists of the same row. No
 * check stops at the first bad record, so a single run gathers the faults of all five tables.
 */
#include "config/CompoundCellRules.h"

#include <optional>
#include <string>
#include <vector>

#include "config/CompoundCell.h"
#include "config/TableText.h"

namespace quistel {

namespace {

std::string InColumn(const char* field, const std::string& reason) {
    return std::string("column ") + field + ": " + reason;
}

void CheckJobs(const LoadedTable<JobConfig>& jobs, ContentFaultList& faults) {
    for (const auto& [key, job] : jobs.records) {
        // Shared by the three cells below: it is read only right after a parser has refused a cell
        // and filled it.
        std::string reason;
        std::int32_t iq = 0;
        std::int32_t eq = 0;
        if (!CompoundCell::ParseJobRequirement(job->Job_Req1, iq, eq, &reason))
            faults.At(jobs, key, "Job_Req1", InColumn("Job_Req1", reason));
        if (!CompoundCell::ParseJobRequirement(job->Job_Req2, iq, eq, &reason))
            faults.At(jobs, key, "Job_Req2", InColumn("Job_Req2", reason));
        OrderedMap<std::int32_t, float> events;
        if (!CompoundCell::ParseJobEvents(job->Job_Event, events, &reason))
            faults.At(jobs, key, "Job_Event", InColumn("Job_Event", reason));
    }
}

void CheckEvents(const LoadedTable<EventCfg>& events, ContentFaultList& faults) {
    for (const auto& [key, event] : events.records) {
        std::string reason;
        std::int32_t id = 0;
        std::int32_t count = 0;
        if (!CompoundCell::ParsePair(event->Event_Reward, id, count, &reason))
            faults.At(events, key, "Event_Reward", InColumn("Event_Reward", reason));
    }
}

// Both task tables keep their rewards in ItemId, so one template serves them. An entry without "|"
// passes, because ParseRewards skips it.
template <class T>
void CheckTaskRewards(const LoadedTable<T>& tasks, ContentFaultList& faults) {
    for (const auto& [key, task] : tasks.records) {
        std::string reason;
        OrderedMap<std::int32_t, std::int32_t> rewards;
        if (!CompoundCell::ParseRewards(task->ItemId, rewards, &reason))
            faults.At(tasks, key, "ItemId", InColumn("ItemId", reason));
    }
}

// A step list of integers; nothing (and a fault) when an entry is not an integer.
std::optional<std::size_t> CountSteps(const LoadedTable<NormalSuite>& suites, int key, const char* field,
                                      const std::string& text, bool& bad, ContentFaultList& faults) {
    // Having no list is a valid answer, which the empty optional tells apart from a list of some
    // length.
    const auto steps = TableText::StepList(text);
    if (!steps) return std::nullopt;
    for (const auto& step : *steps) {
        if (!TableText::ParseInt32(step)) {
            faults.At(suites, key, field, InColumn(field, "step '" + step + "' is not an integer"));
            bad = true;
            // One fault a list is enough. The length is still returned, and `bad` tells the caller
            // not to compare it.
            break;
        }
    }
    return steps->size();
}

// The step prices and the buff of each step go together: both lists or neither, of one length.
void CheckSuiteSteps(const LoadedTable<NormalSuite>& suites, ContentFaultList& faults) {
    for (const auto& [key, suite] : suites.records) {
        bool bad = false;
        // Both lists are read before `bad` is looked at, so a row with a wrong step in each
        // reports both.
        const auto prices = CountSteps(suites, key, "UpLevel", suite->UpLevel, bad, faults);
        const auto buffs = CountSteps(suites, key, "BuffValue", suite->BuffValue, bad, faults);
        if (bad) continue;
        if (prices && !buffs) {
            faults.At(suites, key, "BuffValue",
                      "UpLevel lists " + std::to_string(*prices) + " steps but BuffValue lists none");
        } else if (!prices && buffs) {
            faults.At(suites, key, "UpLevel",
                      "BuffValue lists " + std::to_string(*buffs) + " steps but UpLevel lists none");
        } else if (prices && *prices != *buffs) {
            // Both lists exist here, since the first branch took the case without buffs. Three
            // prices against two buffs end up here; a row with neither list matches no branch and
            // passes.
            faults.At(
                suites, key, "BuffValue",
                "UpLevel lists " + std::to_string(*prices) + " steps but BuffValue lists " + std::to_string(*buffs));
        }
    }
}

}  // namespace

void CompoundCellRules::Check(const ContentTables& tables, ContentFaultList& faults) {
    CheckJobs(tables.job, faults);
    CheckEvents(tables.event, faults);
    CheckTaskRewards(tables.normalTask, faults);
    CheckTaskRewards(tables.mainTask, faults);
    CheckSuiteSteps(tables.normalSuite, faults);
}

}  // namespace quistel
