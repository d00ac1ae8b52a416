#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/ChapterConfig.h"
#include "config/GroupConfig.h"
#include "engine/Component.h"
#include "story/SingleChapterData.h"

namespace quistel {

using LevelList = std::vector<std::shared_ptr<GroupConfig>>;

// What a chapter-list cell calls when the player opens its chapter: the chapter's levels, its
// title and its progress record.
using CellStartGameBtnClickedDelegate =
    std::function<void(const LevelList& data, const std::string& titleName, SingleChapterData* singleChapterData)>;

// The base of the chapter list's two cell views.
class ChapterBaseCellView : public Component {
  public:
    ::quistel::CellStartGameBtnClickedDelegate CellStartGameBtnClickedDelegate;

    virtual void SetData(std::shared_ptr<const ChapterConfig> info, const LevelList& list);
};

}  // namespace quistel
