#pragma once

#include <string>

#include "core/Singleton.h"

namespace quistel {

// Which scene the loading screen loads next and which one was switched to last.
class SceneData : public Singleton<SceneData> {
public:
    std::string NextScenes;
    std::string CurScene;
    bool ExtendQuick = false;
};

}  // namespace quistel
