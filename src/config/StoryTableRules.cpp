/*
 * Checks the loaded story tables against each other and adds what it finds to the caller's fault
 * list, leaving the tables unchanged. Chapters, levels and single chat lines are checked first.
 * The line check returns the lines at fault, and the walk over each level's chat graph needs that
 * set, so their order matters. Items and relationship titles are checked last and depend on none
 * of the earlier results.
 */
#include "config/StoryTableRules.h"

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "config/NarrationText.h"

namespace quistel {

namespace {

// Kinds of chat line.
constexpr std::int32_t kLine = 0;
// Leads on through To1 when Msg1 has text and through To2 when Msg2 has text.
constexpr std::int32_t kChoice = 1;
// Leads to no further line: To1 holds the level's outcome instead of a line id.
constexpr std::int32_t kEnd = 2;

// The chapter a new player's story starts in.
constexpr std::int32_t kFirstChapter = 1;
// The Plot_Fb value of a chapter that must belong to a character.
constexpr std::int32_t kSideStory = 2;

std::string Num(std::int64_t value) { return std::to_string(value); }

// Belong 3 and Part 2 give "level 3-2".
std::string LevelName(const GroupConfig& level) { return "level " + Num(level.Belong) + "-" + Num(level.Part); }

void CheckChapters(const ContentTables& t, ContentFaultList& faults) {
    if (!t.chapterById.contains(kFirstChapter))
        faults.OfTable(t.chapter, "the first chapter " + Num(kFirstChapter) + " is missing");
    // Both id sets are gathered up front, so the chapter loop needs only one lookup in each.
    std::unordered_set<std::int32_t> withLevels;
    for (const auto& [key, level] : t.group.records) withLevels.insert(level->Belong);
    std::unordered_set<std::int32_t> ownedByCharacter;
    for (const auto& [key, npc] : t.npcConfig.records) ownedByCharacter.insert(npc->FbId);
    for (const auto& [key, chapter] : t.chapter.records) {
        if (!withLevels.contains(chapter->Id))
            faults.At(t.chapter, key, "Id", "chapter " + Num(chapter->Id) + " has no level in GroupConfig.csv");
        // A side story opens only when its character is unlocked.
        if (chapter->Plot_Fb == kSideStory && !ownedByCharacter.contains(chapter->Id))
            faults.At(t.chapter, key, "Plot_Fb",
                      "side chapter " + Num(chapter->Id) + " belongs to no character (no FbId in NpcConfig.csv)");
    }
}

void CheckLevels(const ContentTables& t, ContentFaultList& faults) {
    const auto& levels = t.group;
    // A chapter's count starts at zero when operator[] first meets it, so its first level is
    // expected to have Part 1. Levels of different chapters may be mixed in the table.
    std::unordered_map<std::int32_t, std::int32_t> levelsSoFar;
    for (const auto& [key, level] : levels.records) {
        if (!t.chapterById.contains(level->Belong))
            faults.At(levels, key, "Belong", "Belong " + Num(level->Belong) + " names no chapter");
        if (!t.story.records.contains(level->StoryId))
            faults.At(levels, key, "StoryId", "StoryId " + Num(level->StoryId) + " names no chat line");
        // A level's place in its chapter's list is used as its Part.
        const std::int32_t expected = ++levelsSoFar[level->Belong];
        // Parts 1, 3, 2 in table order give two faults: the second level has 3 instead of 2, and
        // the third has 2 instead of 3.
        if (level->Part != expected)
            faults.At(levels, key, "Part",
                      "level " + Num(expected) + " of chapter " + Num(level->Belong) + " in table order has Part " +
                          Num(level->Part));
        const std::pair<const char*, std::int32_t> rewards[] = {
            {"BasicItemId", level->BasicItemId}, {"ItemId1", level->ItemId1}, {"ItemId2", level->ItemId2},
            {"ItemId3", level->ItemId3},         {"ItemId4", level->ItemId4}, {"ItemId5", level->ItemId5}};
        for (const auto& [field, id] : rewards) {
            // Zero marks an unused reward slot and is skipped.
            if (id != 0 && !t.HasItem(id))
                faults.At(levels, key, field, std::string(field) + " " + Num(id) + " names no item of Item.csv");
        }
    }
}

// The lines a chat line can lead to: an option with no text is never shown.
std::vector<std::int32_t> NextLines(const StoryConfig& line) {
    // The ids returned may name no existing line, so callers check them before looking them up.
    if (line.Event == kLine) return {line.To1};
    // End lines and unknown events lead nowhere.
    if (line.Event != kChoice) return {};
    std::vector<std::int32_t> next;
    if (!line.Msg1.empty()) next.push_back(line.To1);
    if (!line.Msg2.empty()) next.push_back(line.To2);
    return next;
}

// Faults of single lines; returns the lines found at fault so the level walk does not report
// them again as dead ends.
std::unordered_set<std::int32_t> CheckChatLines(const ContentTables& t, ContentFaultList& faults) {
    const auto& lines = t.story;
    std::unordered_set<std::int32_t> faulty;
    for (const auto& [id, line] : lines.records) {
        // The fault count before and after the checks shows whether this line added one, whichever
        // check it was.
        const auto before = faults.Faults().size();
        if (line->Event == kLine) {
            if (!lines.records.contains(line->To1))
                faults.At(lines, id, "To1", "To1 " + Num(line->To1) + " names no chat line");
        } else if (line->Event == kChoice) {
            // Such a choice leads nowhere; the fault puts it in the returned set, so the level
            // walk does not call it a trap as well.
            if (line->Msg1.empty() && line->Msg2.empty()) faults.At(lines, id, "Msg1", "the choice has no option text");
            // Only options that are shown need a valid target, so a choice with an empty Msg2 may
            // leave To2 at any value.
            if (!line->Msg1.empty() && !lines.records.contains(line->To1))
                faults.At(lines, id, "To1", "To1 " + Num(line->To1) + " names no chat line");
            if (!line->Msg2.empty() && !lines.records.contains(line->To2))
                faults.At(lines, id, "To2", "To2 " + Num(line->To2) + " names no chat line");
        } else if (line->Event == kEnd) {
            if (line->To1 != -1 && line->To1 != 1 && line->To1 != 2)
                faults.At(lines, id, "To1",
                          "end line outcome " + Num(line->To1) + " is not -1 (failed), 1 (EQ pass) or 2 (IQ pass)");
        } else {
            faults.At(lines, id, "Event",
                      "Event " + Num(line->Event) + " is not a line (0), a choice (1) or an end (2)");
        }
        if (faults.Faults().size() != before) faulty.insert(id);
    }
    return faulty;
}

// A text the chat shows whose brackets are off would show a line meant as narration as
// speech, or a spoken line with a stray bracket in its bubble.
void CheckNarration(const ContentTables& t, ContentFaultList& faults) {
    const auto& lines = t.story;
    for (const auto& [id, line] : lines.records) {
        // Msg1 is checked for every kind of line, while Msg2 counts only on a choice.
        std::vector<std::pair<const char*, const std::string*>> shown{{"Msg1", &line->Msg1}};
        if (line->Event == kChoice) shown.emplace_back("Msg2", &line->Msg2);
        for (const auto& [field, text] : shown)
            if (const auto fault = NarrationText::FindFault(*text))
                faults.At(lines, id, field, std::string(field) + " of line " + Num(id) + ": " + fault->what);
    }
}

// Every line a level's chat can reach must still be able to reach an end line, or the
// player is stuck in it.
void CheckLevelChat(const ContentTables& t, const GroupConfig& level, const std::unordered_set<std::int32_t>& faulty,
                    ContentFaultList& faults) {
    const auto& lines = t.story;
    // CheckLevels has already reported a missing start line, and the at() call below would throw
    // on it.
    if (!lines.records.contains(level.StoryId)) return;
    // Serves as both the queue of the forward walk and the list of reachable lines in the order
    // found; seen keeps each line in it once.
    std::vector<std::int32_t> reached{level.StoryId};
    std::unordered_set<std::int32_t> seen{level.StoryId};
    // The links reversed: for each line, the reachable lines that lead to it.
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> cameFrom;
    std::deque<std::int32_t> finished;
    std::unordered_set<std::int32_t> canFinish;
    // Goes by index because the loop appends to reached, which could invalidate iterators.
    for (std::size_t i = 0; i < reached.size(); ++i) {
        // Copied, since a reference into reached could dangle after the push_back below.
        const std::int32_t id = reached[i];
        const StoryConfig& line = *lines.records.at(id);
        // A faulty line counts as finished, so lines leading to it are not reported for a problem
        // already named.
        if (line.Event == kEnd || faulty.contains(id)) {
            canFinish.insert(id);
            finished.push_back(id);
        }
        for (std::int32_t next : NextLines(line)) {
            if (!lines.records.contains(next)) continue;
            // Recorded even when next was seen before, because the backward walk needs every way
            // into a line.
            cameFrom[next].push_back(id);
            if (seen.insert(next).second) reached.push_back(next);
        }
    }
    while (!finished.empty()) {
        const std::int32_t id = finished.front();
        finished.pop_front();
        for (std::int32_t earlier : cameFrom[id])
            if (canFinish.insert(earlier).second) finished.push_back(earlier);
    }
    // Reports only the first trapped line in the order reached, so a level gets at most one such
    // fault.
    for (std::int32_t id : reached) {
        if (canFinish.contains(id)) continue;
        // Every line after a trapped one is trapped too and leads on, so following the first
        // way out always comes back round: name a line of that loop.
        std::unordered_set<std::int32_t> walked;
        std::int32_t at = id;
        // Stops at the first line met twice. From 5, with 5 to 6, 6 to 7 and 7 to 6, it walks 5,
        // 6, 7 and ends with at on 6, which lies on the loop although 5 does not.
        while (walked.insert(at).second) {
            for (std::int32_t next : NextLines(*lines.records.at(at))) {
                if (seen.contains(next)) {
                    at = next;
                    break;
                }
            }
        }
        faults.At(lines, id, "Id",
                  LevelName(level) + " (GroupConfig Id " + Num(level.Id) + "): from line " + Num(id) +
                      " the chat never reaches an end line but keeps coming back to line " + Num(at));
        return;
    }
}

// Checks one direction only: a decoration row without a matching item is not reported here.
void CheckItems(const ContentTables& t, ContentFaultList& faults) {
    constexpr std::int32_t kDecoration = 1;
    for (const auto& [id, item] : t.item.records) {
        // A decoration won in a level is looked up among the decorations by its item id.
        if (item->Type == kDecoration && !t.smallFurnitureById.records.contains(id))
            faults.At(t.item, id, "Type", "decoration item " + Num(id) + " has no row in SmallFurniture.csv");
    }
}

void CheckRelations(const ContentTables& t, ContentFaultList& faults) {
    // Tells the first row apart, since previous holds no real value until one row has been read.
    bool first = true;
    std::int32_t previous = 0;
    for (const auto& [key, relation] : t.relation.records) {
        if (first && relation->NeedPoint != 0)
            faults.At(t.relation, key, "NeedPoint",
                      "the first title needs " + Num(relation->NeedPoint) + " points, not 0");
        // Equal values are faults too: with 0, 50, 50 the third row is reported.
        if (!first && relation->NeedPoint <= previous)
            faults.At(t.relation, key, "NeedPoint",
                      "NeedPoint " + Num(relation->NeedPoint) + " does not rise above " + Num(previous));
        first = false;
        // Updated even after a fault, so each row is compared with its direct neighbour: in 0,
        // 100, 40, 60 only 40 is reported.
        previous = relation->NeedPoint;
    }
}

}  // namespace

void StoryTableRules::Check(const ContentTables& tables, ContentFaultList& faults) {
    faults.NeedsRows(tables.chapter, "its chapters");
    faults.NeedsRows(tables.group, "its levels");
    faults.NeedsRows(tables.story, "the chat lines");
    faults.NeedsRows(tables.relation, "the relationship titles");
    CheckChapters(tables, faults);
    CheckLevels(tables, faults);
    // Runs before CheckNarration, so bracket faults do not enter this set and a line with only
    // such a fault is still followed as usual in the level walk.
    const auto faulty = CheckChatLines(tables, faults);
    CheckNarration(tables, faults);
    for (const auto& [key, level] : tables.group.records) CheckLevelChat(tables, *level, faulty, faults);
    CheckItems(tables, faults);
    CheckRelations(tables, faults);
}

}  // namespace quistel
