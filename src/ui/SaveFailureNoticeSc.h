#pragma once

#include "arch/Unregister.h"
#include "engine/Component.h"

namespace quistel {

// Tells the player in the tips window when the game could not save, once for each run of
// failed saves; the save manager decides when and why.
class SaveFailureNoticeSc : public Component {
public:
    static constexpr const char* kTitle = "存档失败";

    void Start() override;

private:
    UnregisterList listeners_;
};

}  // namespace quistel
