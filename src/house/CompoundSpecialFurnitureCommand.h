#pragma once

#include <functional>
#include <string>
#include <utility>

#include "arch/GameContainer.h"

namespace quistel {

// Assembles a special piece from its fragments: the fragments go, the piece is assembled and
// its buff raised, the unlock card opens and the house carries the piece in. `initData` is
// the sender's redraw, called with the piece's name once the piece is assembled.
class CompoundSpecialFurnitureCommand : public ICommand {
  public:
    static constexpr const char* kShort = "材料不足";

    CompoundSpecialFurnitureCommand(std::string key,
                                    std::function<void(const std::string&)> initData)
        : mKey(std::move(key)), mInitData(std::move(initData)) {}

    std::string mKey;
    std::function<void(const std::string&)> mInitData;

  protected:
    void OnExecute() override;
};

}  // namespace quistel
