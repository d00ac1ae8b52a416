#pragma once

#include <string>

namespace quistel {

// A scene loading in the background. `progress` climbs from 0 and waits at 0.9 while
// `allowSceneActivation` is false; once it is true the switch happens on a later frame, after
// which `isDone` is true and `progress` is 1. A load that could not start (an unknown scene)
// has `failed` set and never moves.
class AsyncOperation {
public:
    explicit AsyncOperation(std::string scene) : sceneName(std::move(scene)) {}

    std::string sceneName;
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
    bool failed = false;
};

}  // namespace quistel
