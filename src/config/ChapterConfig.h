/*
 * Holds a chapter row as plain values and pairs each column name with the member that takes it.
 * Code that has only the list from Fields can reach a member by its name, without knowing the
 * struct. A member absent from the list stays out of its reach, so a new column needs both a
 * member and an entry.
 */
#pragma once

#include <cstdint>
#include <string>

#include "config/RecordField.h"

namespace quistel {

// One chapter of the story, main or a character's own.
struct ChapterConfig {
    std::int32_t Id = 0;
    std::string Title;
    std::int32_t Priority = 0;
    std::string ModelIcon;
    std::string BgIcon;
    std::int32_t SceneValue = 0;
    std::int32_t Plot_Fb = 0;
    std::string Tag_1;
    std::string Tag_2;
    std::string Tag_3;

    static const RecordFields<ChapterConfig>& Fields() {
        // Built on the first call and shared by later ones, hence the reference returned.
        static const RecordFields<ChapterConfig> fields{{"Id", &ChapterConfig::Id},
                                                        {"Title", &ChapterConfig::Title},
                                                        {"Priority", &ChapterConfig::Priority},
                                                        {"ModelIcon", &ChapterConfig::ModelIcon},
                                                        {"BgIcon", &ChapterConfig::BgIcon},
                                                        {"SceneValue", &ChapterConfig::SceneValue},
                                                        {"Plot_Fb", &ChapterConfig::Plot_Fb},
                                                        {"Tag_1", &ChapterConfig::Tag_1},
                                                        {"Tag_2", &ChapterConfig::Tag_2},
                                                        {"Tag_3", &ChapterConfig::Tag_3}};
        return fields;
    }
};

}  // namespace quistel
