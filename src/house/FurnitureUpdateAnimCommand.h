#pragma once

#include <functional>
#include <utility>

#include "arch/GameContainer.h"
#include "house/FurnitureUpdateAnimEvent.h"
#include "platform/Log.h"

namespace quistel {

// Packs the aim point, the callback and the level event into one FurnitureUpdateAnimEvent at
// construction, moving the last two in, and sends that event through its container when executed.
class FurnitureUpdateAnimCommand : public ICommand {
public:
    FurnitureUpdateAnimCommand(Vec2 aimPos, std::function<void()> cb, NormalFurnitureLevelEvent obj)
        : mEvent{aimPos, std::move(cb), std::move(obj)} {}

protected:
    void OnExecute() override {
        Log::Get().info("敲打升级动画命令");
        GetContainer().SendEvent(mEvent);
    }

private:
    FurnitureUpdateAnimEvent mEvent;
};

}  // namespace quistel
