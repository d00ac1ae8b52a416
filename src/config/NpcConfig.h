/*
 * Describes one character row and maps its columns to members. Besides the character's own texts
 * and icons, it holds the link that the story checks use to tie side chapters to characters.
 */
#pragma once

#include <cstdint>
#include <string>

#include "config/RecordField.h"

namespace quistel {

// One character: the fragments that unlock it and its own story chapter.
struct NpcConfig {
    std::int32_t Id = 0;
    std::string Name;
    std::string Icon1;
    std::string Icon2;
    std::int32_t CallreqItem = 0;
    std::int32_t CallreqItemCount = 0;
    // Matched against chapter ids by StoryTableRules: a chapter with Plot_Fb 2 whose id appears in
    // no FbId is reported.
    std::int32_t FbId = 0;
    std::string Desc;

    static const RecordFields<NpcConfig>& Fields() {
        // The string must equal the column name; the member's type decides whether the cell is an
        // integer or text.
        static const RecordFields<NpcConfig> fields{{"Id", &NpcConfig::Id},
                                                    {"Name", &NpcConfig::Name},
                                                    {"Icon1", &NpcConfig::Icon1},
                                                    {"Icon2", &NpcConfig::Icon2},
                                                    {"CallreqItem", &NpcConfig::CallreqItem},
                                                    {"CallreqItemCount", &NpcConfig::CallreqItemCount},
                                                    {"FbId", &NpcConfig::FbId},
                                                    {"Desc", &NpcConfig::Desc}};
        return fields;
    }
};

}  // namespace quistel
