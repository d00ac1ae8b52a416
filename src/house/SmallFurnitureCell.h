#pragma once

#include <functional>
#include <memory>

#include "config/SmallFurniture.h"
#include "engine/Component.h"

namespace quistel {

// One decoration in the collection: its picture, name and what it does, with a red dot
// while it is new. A tap takes the dot away and asks for the decoration's detail.
class SmallFurnitureCell : public Component {
  public:
    static constexpr const char* kPictureGroup = "xiaowujian";

    void InitData(std::shared_ptr<const SmallFurniture> tmpInfo, bool redFlag);

    std::function<void(std::shared_ptr<const SmallFurniture>)> OnDetail;

  private:
    void Bind();
    void OnClick();

    std::shared_ptr<const SmallFurniture> info_;
    bool bound_ = false;
};

}  // namespace quistel
