#pragma once

#include <gtest/gtest.h>

#include "core/QuistelGame.h"
#include "support/TestEnvironment.h"

namespace quistel::test {

// The container on a small table set (tests/fixtures/player): starting gold 500, EQ 7, IQ 8,
// flat levels 1..3 needing 100, 200 and 300 experience, level 4 the top. Each test has its
// own data folder and manual clock.
class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A start of the game on whatever save the data folder holds.
    void Boot();
    // Writes the save as a quit would, then starts again.
    void Restart();

    QuistelGame& Game() { return QuistelGame::Interface(); }

    TestEnvironment env_;
};

}  // namespace quistel::test
