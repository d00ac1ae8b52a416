/*
 * Fills the item table with one item per kind, then checks which picture group and sprite name the
 * icon lookup gives for each id, and for which ids it gives nothing. The table is a singleton
 * shared by the whole process, so it is emptied before the test fills it and again at the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <tuple>

#include "config/ItemConfig.h"
#include "config/LoadingChapterConf.h"
#include "progress/TheGameUtils.h"

namespace quistel {
namespace {

TEST(RewardIcon, AnItemsIconComesFromTheGroupOfItsKind) {
    LoadingChapterConf::Reset();
    auto& items = LoadingChapterConf::Instance().ItemConfigDictById;
    for (auto [id, type, icon] : {std::tuple{20001, 2, "sp_npc_1"}, std::tuple{30001, 3, "sp_workdesk"},
                                  std::tuple{40001, 1, "xwj_plant"}, std::tuple{50001, 7, "mystery"},
                                  std::tuple{10000, 4, "gold_in_table"}}) {
        auto item = std::make_shared<ItemConfig>();
        item->Id = id;
        item->Type = type;
        item->Icon = icon;
        items.insert(id, item);
    }
    using Picture = TheGameUtils::Picture;
    // Item 10000 has the icon gold_in_table, yet common_icon3 is expected for it. Item 50001 is in
    // the table, but its type 7 has no group, so it gives nullopt just as an unknown id does.
    struct Case {
        int id;
        std::optional<Picture> want;
    };
    const Case cases[] = {
        {20001, Picture{"suipian", "sp_npc_1"}},
        {30001, Picture{"suipian", "sp_workdesk"}},
        {40001, Picture{"xiaowujian", "xwj_plant"}},
        {10000, Picture{"common", "common_icon3"}},
        {50001, std::nullopt},
        // An id the table does not know: nothing, and no crash.
        {99999, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(TheGameUtils::GetIconHtfxSpriteById(c.id), c.want);
    }
    LoadingChapterConf::Reset();
}

}  // namespace
}  // namespace quistel
