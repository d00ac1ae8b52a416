#pragma once

namespace quistel {

// The player left a chat or went home: open chapter and level lists rebuild themselves.
struct BackChapterPageEvent {};

}  // namespace quistel
