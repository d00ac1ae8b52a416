#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/IStorage.h"
#include "house/FurnitureFixture.h"
#include "house/NormalFurnitureModel.h"
#include "house/NormalFurnitureUnlockPass.h"

namespace quistel {
namespace {

using Strings = std::vector<std::string>;

class NormalFurnitureUnlockPassTest : public test::FurnitureFixture {
  protected:
    // Runs the pass at a level; the slots it brought the strip to, in order.
    Strings Pass(int level) {
        Strings scrolled;
        RunNormalFurnitureUnlockPass(
            level, [&scrolled](const std::string& slot) { scrolled.push_back(slot); });
        return scrolled;
    }
};

TEST_F(NormalFurnitureUnlockPassTest,
       LockedSlotsOpenAtTheirLevelAndBoughtOnesRedrawOnlyAtTheirRecordsLevel) {
    // Sofa is bought at 101 (level 1), TvDask locked at 201 (level 2), Dask bought at 301
    // (level 1); the other slots name records this table does not have.
    Listen();
    struct Case {
        int level;
        Strings opened;
        int tvDaskStatus;
    };
    const Case cases[] = {
        {1, {"Sofa", "Dask"}, 0},
        {2, {"TvDask"}, 1},
        {3, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        unlocked_.clear();
        EXPECT_EQ(Pass(c.level), c.opened);
        EXPECT_EQ(unlocked_, c.opened);
        EXPECT_EQ(Slot("TvDask").Status, c.tvDaskStatus);
    }
    EXPECT_EQ(Slot("Sofa"), (SingleNormalFurniture{101, 1, 2, 1}));

    Restart();
    EXPECT_EQ(Slot("TvDask").Status, 1) << "the unlock is saved";
    EXPECT_EQ(Pass(2), Strings{"TvDask"}) << "an open slot at its record's level is shown again";
}

TEST_F(NormalFurnitureUnlockPassTest,
       ASlotOnANextRecordOpensWhenItsOwnLevelComesAndAnEmptyScrollIsFine) {
    Slot("Sofa") = {102, 0, 2, 3};
    Listen();
    EXPECT_EQ(Pass(2), Strings{"TvDask"});
    EXPECT_EQ(Pass(3), Strings{"Sofa"});
    RunNormalFurnitureUnlockPass(3, {});
    EXPECT_EQ(unlocked_, (Strings{"TvDask", "Sofa", "Sofa"}));
}

}  // namespace
}  // namespace quistel
