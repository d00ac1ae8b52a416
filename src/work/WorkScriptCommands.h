#pragma once

namespace quistel {

// The play-script commands of the job service:
//   set-job ID            the player holds job ID (its line's experience kept, or started at 0)
//   expect-job ID         the job held is ID
//   set-job-exp N         the current line's experience is N (a promotion due comes on the next tick)
//   expect-job-exp N      the current line's experience is N
//   offer-event ID        event ID is offered on a free button of the book, as a draw would
//   expect-events N       N job events are on offer
//   expect-offline-offer N [MOST]  the last offline offer of this run was N gold (0: none was
//                         made), or from N to MOST
//   save-away SECONDS     the save says the game was left SECONDS ago (negative: in the future)
void RegisterWorkScriptCommands();

}  // namespace quistel
