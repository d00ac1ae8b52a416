/*
 * Offers the shared SceneData object through a second singleton, by reference, without copying it.
 */
#pragma once

#include "core/SceneData.h"

namespace quistel {

class RunTimeData {
public:
    static RunTimeData& Instance() {
        static RunTimeData data;
        return data;
    }
    quistel::SceneData& SceneData = quistel::SceneData::Instance();
};

}  // namespace quistel
