#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "server/ServerStore.h"

namespace quistel::test {

enum class StoreKind { Sqlite, Postgres };

std::string KindName(const ::testing::TestParamInfo<StoreKind>& info);

// A fresh store location of either kind, with its key file in a folder of its own, and raw
// access to the database beneath, as another program would have it.
class StoreFixture : public ::testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<ServerStore> Open(std::string* error = nullptr) const;
    std::unique_ptr<ServerStore> OpenOrFail() const;
    // The first value of the SQL's answer on the store's database ("" for none); a failure
    // fails the test.
    std::string Query(const std::string& sql) const;

    std::filesystem::path dir_;
    std::string location_;
    StoreSettings settings_;
};

}  // namespace quistel::test
