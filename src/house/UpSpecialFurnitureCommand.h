#pragma once

#include <functional>
#include <string>
#include <utility>

#include "arch/GameContainer.h"

namespace quistel {

// Raises an assembled special piece to its next record with fragments: the new record's buff
// is added to the piece's buff and the house shows the new piece. `InitData` is the sender's
// redraw, called with the piece's name once the piece is raised.
class UpSpecialFurnitureCommand : public ICommand {
  public:
    static constexpr const char* kAtTop = "已经处于max";
    static constexpr const char* kShort = "材料不足";

    UpSpecialFurnitureCommand(std::string key, std::function<void(const std::string&)> initData)
        : mKey(std::move(key)), mInitData(std::move(initData)) {}

    std::string mKey;
    std::function<void(const std::string&)> mInitData;

  protected:
    void OnExecute() override;
};

}  // namespace quistel
