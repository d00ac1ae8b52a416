/*
 * Checks how JSON templates become node trees, from fixture files or from JSON built in the test.
 * Instantiate copies a whole template, InstantiatePart copies one node found by path, and FromJson
 * builds from a parsed value; components are made through the registry, which the game can extend.
 * A tree comes back detached and is drawn or tapped only after it is added to the scene. Unusable
 * files give null, while a bad piece inside a good file is logged with its node path and skipped
 * or replaced by a default. The fixture sets the folder and clears the template cache around each
 * test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/ResourceLoader.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Template.h"
#include "engine/TextMeasurer.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/HorizontalLayout.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Toggle.h"
#include "engine/widgets/ToggleGroup.h"
#include "platform/Log.h"

namespace quistel {
namespace {

class TemplateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        TextMeasurer::Install(std::make_shared<FixedTextMeasurer>());
        ResourceLoader::Get().SetGroupDir("ui", std::string(QUISTEL_TEST_FIXTURES) + "/ui");
        // Cleared once the folder is set, so that templates are read from the fixtures and not
        // taken from what an earlier test had cached.
        Template::ClearCache();
    }
    void TearDown() override {
        // Folder and cache both outlast a test body, so both are put back, or later tests could
        // still be given these fixtures.
        ResourceLoader::Get().ClearGroupDir("ui");
        Template::ClearCache();
        Engine::Reset();
    }
};

TEST_F(TemplateTest, MakesTheTreeWithItsComponents) {
    auto root = Template::Instantiate("TipsWindow");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "TipsWindow");
    Node* panel = root->Find("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->size, (Vec2{560, 400}));
    EXPECT_EQ(panel->position, (Vec2{0, 40}));

    auto* title = root->Find("Panel/Title")->GetComponent<Label>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Text(), "提示");
    EXPECT_FLOAT_EQ(title->fontSize, 32);
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->hAlign, HAlign::Center);
    EXPECT_EQ(title->color, (Color{0x33, 0x33, 0x33, 255}));
    // An inactive node is still built and can be found by path, which lets window code switch it
    // on later.
    EXPECT_FALSE(root->Find("Panel/Closed")->ActiveSelf());

    // The code of a window asks for children that the template does not have.
    EXPECT_EQ(root->Find("Panel/Nope"), nullptr);
    // The path breaks off one step before its end, and the lookup must stop there with null rather
    // than go on from a missing node.
    EXPECT_EQ(root->Find("Panel/Title/Nope/Deeper"), nullptr);

    // Buttons bound by name answer taps once the window is on screen.
    Engine::Get().SceneRoot().AddChild(root);
    auto* confirm = root->Find("Panel/Confirm")->GetComponent<Button>();
    ASSERT_NE(confirm, nullptr);
    int clicks = 0;
    confirm->AddListener([&clicks] { ++clicks; });
    EXPECT_TRUE(Engine::Get().TapNode(*root->Find("Panel/Confirm")));
    EXPECT_EQ(clicks, 1);
}

TEST_F(TemplateTest, AMissingPictureKeepsItsNameForThePlaceholder) {
    auto root = Template::Instantiate("TipsWindow");
    ASSERT_NE(root, nullptr);
    auto* image = root->Find("Panel")->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->group, "common");
    // The file for this picture does not exist. Loading must keep both names as they were written,
    // since the draw command is later built from them.
    EXPECT_EQ(image->picture, "no_such_panel");
    EXPECT_FLOAT_EQ(image->cornerRadius, 24);

    Engine::Get().SceneRoot().AddChild(root);
    DrawList list;
    Engine::Get().Render(list);
    bool drawn = false;
    // The window emits other commands as well, so the list is searched instead of relying on a
    // position in it.
    for (const auto& c : list.Commands())
        drawn = drawn || (c.kind == DrawCommand::Kind::Picture && c.group == "common" &&
                          c.name == "no_such_panel");
    EXPECT_TRUE(drawn);
}

TEST_F(TemplateTest, EachCopyIsItsOwn) {
    auto first = Template::Instantiate("TipsWindow");
    auto second = Template::Instantiate("TipsWindow");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // If copies shared components, or the cache held a live tree, this change would show up in the
    // second copy.
    first->Find("Panel/Title")->GetComponent<Label>()->SetText("改过");
    EXPECT_EQ(second->Find("Panel/Title")->GetComponent<Label>()->Text(), "提示");
}

// A list window copies its row from a node inside its own template.
TEST_F(TemplateTest, APartOfATemplateIsCopiedAsATreeOfItsOwn) {
    auto part = Template::InstantiatePart("TipsWindow", "Panel/Title");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Name(), "Title");
    // The part is cut loose from Panel, so the caller can hang it under any node, such as the
    // content of a list.
    EXPECT_EQ(part->Parent(), nullptr);
    ASSERT_NE(part->GetComponent<Label>(), nullptr);
    EXPECT_EQ(part->GetComponent<Label>()->Text(), "提示");
    // A second request gives a node of its own, so a list can ask once for each row.
    auto again = Template::InstantiatePart("TipsWindow", "Panel/Title");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again.get(), part.get());

    // Covers a missing child, a missing top node, an empty path and a step below a leaf. The empty
    // path does not stand for the root; it fails like the others.
    for (const char* path : {"Panel/Nope", "Nope", "", "Panel/Title/Deeper"}) {
        // A fresh capture for each path, so the message must come from this call and not from an
        // earlier round.
        ScopedLogCapture log;
        EXPECT_EQ(Template::InstantiatePart("TipsWindow", path), nullptr) << path;
        EXPECT_TRUE(log.Contains(std::string("template \"TipsWindow\" has no node \"") + path + "\""))
            << path;
    }
    // When the template itself is missing, that is what gets reported, not a missing node.
    ScopedLogCapture log;
    EXPECT_EQ(Template::InstantiatePart("Nope", "Panel"), nullptr);
    EXPECT_TRUE(log.Contains("template \"Nope\" not found"));
}

// A node whose "name" is no text is still made (as "Node"): the part a path names is found as
// Find finds it in a whole copy, and a bad name beside the row does not stop the copy.
TEST_F(TemplateTest, APartIsFoundAsInAWholeCopyPastANameThatIsNoText) {
    ScopedLogCapture log;
    auto whole = Template::Instantiate("OddNames");
    ASSERT_NE(whole, nullptr);
    // "Row" lies beside the oddly named node, while "Node/Inner" leads through it under its
    // fallback name.
    for (const char* path : {"Row", "Node/Inner"}) {
        SCOPED_TRACE(path);
        ASSERT_NE(whole->Find(path), nullptr);
        std::shared_ptr<Node> part;
        // The JSON library throws when a value that is no string is read as one, so the search for
        // the part has to check the type of each name before comparing it.
        EXPECT_NO_THROW(part = Template::InstantiatePart("OddNames", path));
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->Name(), whole->Find(path)->Name());
    }
    EXPECT_EQ(Template::InstantiatePart("OddNames", "Row")->GetComponent<Label>()->Text(), "行");
}

TEST_F(TemplateTest, FilesThatCannotBeReadGiveNothing) {
    struct Case {
        const char* name;
        const char* logged;
    };
    // Each failure has its own message: unparsable text, valid JSON of the wrong kind, and no such
    // file. The last name would lead back to an existing fixture if it were joined to the folder
    // as a path, yet it is refused as not found.
    const Case cases[] = {
        {"Broken", "template \"Broken\" is not valid JSON"},
        {"NotAnObject", "template \"NotAnObject\": the root is not an object"},
        {"Nope", "template \"Nope\" not found"},
        {"../ui/TipsWindow", "template \"../ui/TipsWindow\" not found"},
    };
    for (const auto& c : cases) {
        ScopedLogCapture log;
        EXPECT_EQ(Template::Instantiate(c.name), nullptr) << c.name;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name;
    }
}

TEST_F(TemplateTest, BadPiecesAreReportedWhereTheyAreAndSkipped) {
    // One tree holds many kinds of mistake at once, which also shows that an early one does not
    // stop the reading of what follows.
    auto json = nlohmann::json::parse(R"({
        "name": "Win",
        "children": [
            {"name": "Panel", "rect": {"size": "big", "pos": [1, 2], "pivt": [0, 0]},
             "components": [
                {"type": "NoSuchWidget"},
                {"type": "Label", "text": "好", "fontSize": -3, "colour": "#FF0000", "align": "middle"},
                {"type": "Image", "color": "red"},
                {"picture": "x"}
             ],
             "children": [42, {"name": "Ok"}]},
            {"name": "Extra", "visible": true, "opacity": 3}
        ]
    })");
    ScopedLogCapture log;
    auto root = Template::FromJson(json, "Win");
    ASSERT_NE(root, nullptr);
    // Each message names the template, the path of the node and the offending key or index.
    // Indexes count from 0, so component 3 is the fourth entry, the one without a type.
    const char* expected[] = {
        R"(template "Win", node "Win/Panel": "size" is "big", expected [x, y]; the default is used)",
        R"(template "Win", node "Win/Panel": unknown rect key "pivt" is ignored)",
        R"(template "Win", node "Win/Panel": unknown component type "NoSuchWidget"; it is skipped)",
        R"(template "Win", node "Win/Panel": "fontSize" must be above 0; the default is used)",
        R"(template "Win", node "Win/Panel": unknown key "colour" of component "Label" is ignored)",
        R"(template "Win", node "Win/Panel": "align" is "middle", expected one of left, center, right)",
        R"(template "Win", node "Win/Panel": "color" is "red", expected a colour)",
        R"(template "Win", node "Win/Panel": component 3 has no "type"; it is skipped)",
        R"(template "Win", node "Win/Panel": child 0 is not an object; it is skipped)",
        R"(template "Win", node "Win/Extra": unknown node key "visible" is ignored)",
        R"(template "Win", node "Win/Extra": "opacity" lies outside 0..1; it is clamped)",
    };
    for (const char* text : expected) EXPECT_TRUE(log.Contains(text)) << text;

    // Everything that was sound is there.
    Node* panel = root->Find("Panel");
    ASSERT_NE(panel, nullptr);
    // The position comes from the same rect as the broken size. Keys are judged one by one, so
    // only the size falls back, to 100 by 100.
    EXPECT_EQ(panel->position, (Vec2{1, 2}));
    EXPECT_EQ(panel->size, (Vec2{100, 100}));
    auto* label = panel->GetComponent<Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text(), "好");
    // A font size of -3 is replaced by the default 28, not clamped to some smallest value.
    EXPECT_FLOAT_EQ(label->fontSize, 28);
    EXPECT_EQ(label->hAlign, HAlign::Left);
    ASSERT_NE(panel->GetComponent<Image>(), nullptr);
    EXPECT_EQ(panel->GetComponent<Image>()->color, Color{});
    // The 42 in front of it is skipped without ending the list of children.
    EXPECT_NE(root->Find("Panel/Ok"), nullptr);
    // Here the value is clamped: 3 becomes 1, the upper end of the range.
    EXPECT_FLOAT_EQ(root->Find("Extra")->opacity, 1);
}

TEST_F(TemplateTest, TogglesJoinTheirGroupAndLayoutsAreRead) {
    auto root = Template::Instantiate("Tabs");
    ASSERT_NE(root, nullptr);
    auto* group = root->GetComponent<ToggleGroup>();
    ASSERT_NE(group, nullptr);
    // Both toggles have joined by the time the tree is returned, before it is part of any scene.
    EXPECT_EQ(group->Toggles().size(), 2u);
    auto* main = root->Find("Main")->GetComponent<Toggle>();
    auto* side = root->Find("Side")->GetComponent<Toggle>();
    EXPECT_TRUE(main->IsOn());
    EXPECT_FALSE(root->Find("Side/Checkmark")->ActiveSelf());
    // Only Side is touched. Main goes off through the group they share, and its checkmark is
    // hidden along with it.
    side->SetIsOn(true);
    EXPECT_FALSE(main->IsOn());
    EXPECT_TRUE(root->Find("Main/Checkmark")->ActiveSelf() == false);

    auto* layout = root->GetComponent<HorizontalLayout>();
    ASSERT_NE(layout, nullptr);
    EXPECT_FLOAT_EQ(layout->spacing, 10);
    EXPECT_TRUE(layout->controlChildWidth);
}

TEST_F(TemplateTest, ASkeletonIsReadWithItsClipsAndStartsOnItsFirstAnimation) {
    ScopedLogCapture log;
    auto root = Template::FromJson(nlohmann::json::parse(R"({"children": [
        {"name": "Good", "components": [{"type": "SkeletonAnimation", "group": "jobfigure_s1",
            "clips": [{"name": "idle", "duration": 1.5}, {"name": "idle2", "duration": 2, "loop": true}],
            "animation": "idle2", "loop": true}]},
        {"name": "Odd", "components": [{"type": "SkeletonAnimation",
            "clips": [{"name": "idle"}, {"duration": 3}], "animation": "run"}]}
    ]})"), "Figures");
    ASSERT_NE(root, nullptr);
    auto* good = root->Find("Good")->GetComponent<SkeletonAnimation>();
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->group, "jobfigure_s1");
    ASSERT_NE(good->FindClip("idle"), nullptr);
    EXPECT_DOUBLE_EQ(good->FindClip("idle")->duration, 1.5);
    // The first animation is set while the tree is built; no frame has been stepped yet.
    EXPECT_EQ(good->CurrentAnimation(0), "idle2");
    ASSERT_NE(good->Current(0), nullptr);
    EXPECT_TRUE(good->Current(0)->loop);

    // The sound clip is kept, the broken one and the unknown first animation are reported.
    auto* odd = root->Find("Odd")->GetComponent<SkeletonAnimation>();
    ASSERT_NE(odd, nullptr);
    // This clip has no duration and is still accepted, whereas the one without a name is dropped,
    // as nothing could refer to it.
    EXPECT_NE(odd->FindClip("idle"), nullptr);
    // "run" names no clip, so track 0 stays empty instead of falling back to the first clip.
    EXPECT_EQ(odd->CurrentAnimation(0), "");
    EXPECT_TRUE(log.Contains(R"(template "Figures", node "Figures/Odd": some clips could not be read; they are skipped)"));
    EXPECT_TRUE(log.Contains(R"(template "Figures", node "Figures/Odd": "animation" names no clip of this skeleton; it starts empty)"));
}

// Something the game adds, an animation stand-in with a clip name.
class Spinner : public Component {
  public:
    // Filled by the factory that the test registers, from the "clip" key of the component's JSON.
    std::string clip;
};

TEST_F(TemplateTest, TheGameCanRegisterItsOwnTypes) {
    // The factory has to add the component to the given node itself and return it; the registry
    // finds it by the "type" text.
    ComponentRegistry::Get().Register(
        "Spinner",
        [](Node& node, const nlohmann::json& spec, ComponentRegistry::Context& ctx) -> Component* {
            auto* s = node.AddComponent<Spinner>();
            // Reads the key with "idle" as its fallback. The JSON below says "run", so seeing that
            // value proves the spec reached the factory.
            s->clip = ctx.String(spec, "clip", "idle");
            return s;
        });
    auto root = Template::FromJson(
        nlohmann::json::parse(R"({"components": [{"type": "Spinner", "clip": "run"}]})"), "Anim");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Anim");
    ASSERT_NE(root->GetComponent<Spinner>(), nullptr);
    EXPECT_EQ(root->GetComponent<Spinner>()->clip, "run");
}

}  // namespace
}  // namespace quistel
