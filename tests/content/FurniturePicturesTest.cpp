/*
 * Loads the shipped tables through the shared resource loader, then uses a second loader, rooted
 * at the shipped resources, to check that the furniture pictures named in those tables are there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "config/ContentTables.h"
#include "config/FurniturePictureRules.h"
#include "engine/ResourceLoader.h"

namespace quistel {
namespace {

TEST(ShippedContent, HasEveryFurniturePictureTheTablesName) {
    const auto previous = ResourceLoader::Get().GroupDir("textasset");
    ResourceLoader::Get().SetGroupDir("textasset", std::filesystem::path(QUISTEL_SOURCE_RESOURCES) / "textasset");
    auto loading = TableFaults::Collecting();
    const ContentTables tables = ContentTables::Load(loading);
    // The shared loader gets its old folder back before the picture check, so later tests in the
    // same process find it unchanged.
    ResourceLoader::Get().SetGroupDir("textasset", previous);

    ResourceLoader shipped;
    shipped.SetRoot(QUISTEL_SOURCE_RESOURCES);
    ContentFaultList faults;
    FurniturePictureRules::Check(tables, shipped, faults);
    std::ostringstream printed;
    for (const auto& f : faults.Faults()) printed << TableError::Format(f.file, f.line, f.column, f.message) << "\n";
    EXPECT_TRUE(faults.Empty()) << printed.str();
    // Tables without rows would name no pictures, so an empty fault list alone would prove
    // nothing.
    EXPECT_FALSE(tables.normalSuite.records.empty());
}

}  // namespace
}  // namespace quistel
