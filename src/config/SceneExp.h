#pragma once

#include <cstdint>
#include <string>

#include "config/RecordField.h"

namespace quistel {

// One flat level: the row at position n describes level n.
struct SceneExp {
    std::int32_t Level = 0;
    std::int32_t Exp = 0;
    std::string Sceneup;

    static const RecordFields<SceneExp>& Fields() {
        static const RecordFields<SceneExp> fields{
            {"Level", &SceneExp::Level}, {"Exp", &SceneExp::Exp}, {"Sceneup", &SceneExp::Sceneup}};
        return fields;
    }
};

}  // namespace quistel
