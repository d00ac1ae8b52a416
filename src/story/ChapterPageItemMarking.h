#pragma once

#include "story/ChapterBaseCellView.h"

namespace quistel {

// The closing marker at the end of the chapter list.
class ChapterPageItemMarking : public ChapterBaseCellView {};

}  // namespace quistel
