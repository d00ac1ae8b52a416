/*
 * Parses the JSON files in the shipped ui folder, walks each node tree and fails on a node whose
 * name is in a fixed set, reporting its path. A second test runs the same walk over handwritten
 * trees, so that an empty result for the shipped files can be believed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

// The lobby acts on its trying-out buttons wherever a template holds one; a player must never
// find one, so no shipped screen may name a node after them.
namespace quistel {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Matched against the whole node name, so a new trying-out button must be added here to be caught.
const std::set<std::string> kDebugButtons = {"DebugAddGoldBtn", "DebugAddExpBtn", "DebugCutStren"};

// Goes depth first and records a parent before its children, so paths come out in document order.
void CollectDebugNodes(const Json& node, const std::string& path, std::vector<std::string>& found) {
    if (!node.is_object()) return;
    // A node without a name counts as an empty one; a name that is not a string makes value()
    // throw, which fails the test.
    const std::string name = node.value("name", "");
    const std::string here = path.empty() ? name : path + "/" + name;
    if (kDebugButtons.contains(name)) found.push_back(here);
    if (node.contains("children") && node["children"].is_array())
        for (const auto& child : node["children"]) CollectDebugNodes(child, here, found);
}

std::vector<std::string> DebugNodesIn(const std::string& text) {
    std::vector<std::string> found;
    // Malformed or empty text throws here instead of passing as a tree with no such buttons.
    CollectDebugNodes(Json::parse(text), "", found);
    return found;
}

TEST(ShippedTemplatesHaveNoDebugButtonsTest, NoShippedTemplateHoldsADebugButton) {
    const fs::path dir = fs::path(QUISTEL_SOURCE_RESOURCES) / "ui";
    int walked = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(DebugNodesIn(text), std::vector<std::string>{});
        ++walked;
    }
    // Without this an empty folder would pass, as the loop would have checked nothing.
    EXPECT_GT(walked, 0) << "no templates under " << dir;
}

// The walk finds such a node at any depth, whatever else the tree holds.
TEST(ShippedTemplatesHaveNoDebugButtonsTest, TheWalkFindsADebugButtonAtAnyDepth) {
    const std::string nested = R"({"name": "LobbyWindow", "children": [
        {"name": "SafeArea", "children": [{"name": "Top"}, {"name": "Tools", "children": [
            {"name": "DebugCutStren", "components": [{"type": "Button"}]}]}]},
        {"name": "DebugAddGoldBtn"}]})";
    EXPECT_EQ(DebugNodesIn(nested),
              (std::vector<std::string>{"LobbyWindow/SafeArea/Tools/DebugCutStren", "LobbyWindow/DebugAddGoldBtn"}));
    // A name that merely resembles a listed one, here lacking the Btn ending, must not be
    // reported.
    EXPECT_EQ(DebugNodesIn(R"({"name": "Panel", "children": [{"name": "DebugAddExp"}]})"),
              std::vector<std::string>{});
}

}  // namespace
}  // namespace quistel
