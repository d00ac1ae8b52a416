/*
 * A default SetData that shows nothing, for cells without chapter content.
 */
#include "story/ChapterBaseCellView.h"

namespace quistel {

void ChapterBaseCellView::SetData(std::shared_ptr<const ChapterConfig>, const LevelList&) {}

}  // namespace quistel
