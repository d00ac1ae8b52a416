#pragma once

#include "config/ContentFaultList.h"
#include "config/ContentTables.h"
#include "engine/ResourceLoader.h"

namespace quistel {

// Content check of the furniture's pictures: every cell picture (`Icon`) and every picture in
// the flat (`MainIcon`) that a record of the normal furniture, the special furniture or the
// decorations names is a PNG file of its group ("ptjj", "jzjj", "xiaowujian"). The game draws
// a placeholder for a missing picture and plays on, so this checks what ships, not the tables
// the game starts on.
class FurniturePictureRules {
public:
    static void Check(const ContentTables& tables, const ResourceLoader& pictures, ContentFaultList& faults);
};

}  // namespace quistel
