/*
 * Runs the content check over the shipped tables, then loads the same tables through the game's
 * own configuration classes, since passing the one does not prove the other works.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "config/LoadingChapterConf.h"
#include "config/LoadingGameConf.h"
#include "engine/ResourceLoader.h"
#include "story/ContentChecker.h"

namespace quistel {
namespace {

const std::filesystem::path kShippedTables = std::filesystem::path(QUISTEL_SOURCE_RESOURCES) / "textasset";

TEST(ShippedContent, PassesEveryContentCheck) {
    const ContentReport report = CheckContent(kShippedTables);
    std::ostringstream printed;
    report.Print(printed);
    EXPECT_TRUE(report.Ok()) << printed.str();
}

TEST(ShippedContent, LoadsIntoTheGame) {
    const auto previous = ResourceLoader::Get().GroupDir("textasset");
    ResourceLoader::Get().SetGroupDir("textasset", kShippedTables);
    EXPECT_NO_THROW(LoadingGameConf::Instance().LoadingCsv());
    EXPECT_FALSE(LoadingGameConf::Instance().jobConfgDictionary.empty());
    EXPECT_FALSE(LoadingChapterConf::Instance().GroupConfigDictById.empty());
    // The loader and both configurations are shared by the whole process, so the folder is put
    // back and the loaded data dropped before another test runs.
    ResourceLoader::Get().SetGroupDir("textasset", previous);
    LoadingGameConf::Reset();
    LoadingChapterConf::Reset();
}

}  // namespace
}  // namespace quistel
