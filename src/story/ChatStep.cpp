/*
 * Turns a story line's id into the chat's next step. At looks the id up and lets Event decide what
 * the other columns mean: To1 is the line to go to for a plain line or a first option, but the
 * outcome for an end.
 */
#include "story/ChatStep.h"

namespace quistel {

namespace {

constexpr std::int32_t kLineEvent = 0;
constexpr std::int32_t kChoiceEvent = 1;
constexpr std::int32_t kEndEvent = 2;

}  // namespace

ChatStep ChatStep::At(const TableDict<StoryConfig>& lines, std::int32_t lineId) {
    ChatStep step;
    step.lineId = lineId;
    const auto* found = lines.find(lineId);
    if (found == nullptr || !*found) {
        step.kind = Kind::Missing;
        return step;
    }
    const StoryConfig& line = **found;
    // Points into the table, so the table must outlive the step.
    step.line = &line;
    switch (line.Event) {
        case kLineEvent:
            step.kind = Kind::Line;
            step.next = line.To1;
            break;
        case kChoiceEvent:
            step.kind = Kind::Choice;
            // The index is the button's, not the place in the list: with only Msg2 filled, the
            // single option has index 1.
            if (!line.Msg1.empty()) step.options.push_back(Option{0, line.Msg1, line.To1});
            if (!line.Msg2.empty()) step.options.push_back(Option{1, line.Msg2, line.To2});
            break;
        case kEndEvent:
            step.kind = Kind::End;
            step.outcome = line.To1;
            break;
        default:
            step.kind = Kind::Stop;
            break;
    }
    return step;
}

int ChatStep::HintOf(const TableDict<StoryConfig>& lines, std::int32_t target) {
    const auto* found = lines.find(target);
    if (found == nullptr || !*found) return 0;
    const std::int32_t to1 = (*found)->To1;
    return to1 == kPassEq || to1 == kPassIq ? to1 : 0;
}

}  // namespace quistel
