/*
 * Types into an input field through the engine's text, key and tap calls and checks the stored
 * text, the text on screen and the events sent. The fixture records each event's strings in a list
 * of its own, so a test can tell a change from an ended edit and from a submit. Text reaches the
 * field only while it has the focus, so a test focuses it first and then types. Enter, Escape, a
 * lost focus and a press elsewhere each end the edit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/Label.h"

namespace quistel {
namespace {

class InputFieldTest : public test::WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Node* node = AddBox(Scene(), "NameInput", {0, 0}, {400, 80});
        // The field is not handed its label or placeholder here; they are simply its children
        // named Text and Placeholder.
        text = node->AddChild("Text")->AddComponent<Label>();
        node->AddChild("Placeholder")->AddComponent<Label>("请输入姓名");
        field = node->AddComponent<InputField>();
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
        field->onSubmit.AddListener([this](const std::string& s) { submitted.push_back(s); });
    }

    // A failed ASSERT leaves this helper only, and the calling test runs on without the focus.
    void Focus() { ASSERT_TRUE(Engine::Get().TapNode(field->GetNode())); }
    bool PlaceholderShown() const { return field->GetNode().Find("Placeholder")->ActiveSelf(); }

    InputField* field = nullptr;
    Label* text = nullptr;
    std::vector<std::string> changes, ended, submitted;
};

TEST_F(InputFieldTest, ChineseTextCompositionAndBackspace) {
    EXPECT_TRUE(PlaceholderShown());
    Engine::Get().TextInput("你好");
    EXPECT_EQ(field->Text(), "") << "no focus, no text";

    Focus();
    EXPECT_TRUE(field->IsFocused());
    Engine::Get().TextInput("你好");
    EXPECT_EQ(field->Text(), "你好");
    EXPECT_EQ(text->Text(), "你好");
    EXPECT_FALSE(PlaceholderShown());

    // The input method's composition shows after the text but is not part of it.
    Engine::Get().TextEditing("shi");
    EXPECT_EQ(field->Text(), "你好");
    EXPECT_EQ(text->Text(), "你好shi");
    // Backspace while composing belongs to the input method.
    Engine::Get().Key(EditKey::Backspace);
    EXPECT_EQ(field->Text(), "你好");
    // The committed text takes the place of the composition: "shi" goes and "世" stays.
    Engine::Get().TextInput("世");
    EXPECT_EQ(text->Text(), "你好世");

    // One character at a time, never half of one.
    Engine::Get().Key(EditKey::Backspace);
    EXPECT_EQ(field->Text(), "你好");
    Engine::Get().Key(EditKey::Backspace);
    Engine::Get().Key(EditKey::Backspace);
    // One press more than there are characters. On an empty field it changes nothing and sends no
    // event, so changes ends with a single "".
    Engine::Get().Key(EditKey::Backspace);
    EXPECT_EQ(field->Text(), "");
    EXPECT_TRUE(PlaceholderShown());
    EXPECT_EQ(changes, (std::vector<std::string>{"你好", "你好世", "你好", "你", ""}));
}

TEST_F(InputFieldTest, FiltersByContentTypeAndLimitInCharacters) {
    struct Case {
        const char* what;
        InputField::ContentType type;
        // 0 means no limit.
        int limit;
        // Each piece is a separate input, so the rules must hold across pieces: with a limit of 3,
        // "一二" leaves room for just the first character of "三四五".
        std::vector<std::string> typed;
        std::string text;
        std::string shown;
    };
    const char* dot = "\xE2\x80\xA2";
    // In the integer case "-1a2" gives "-12". The minus of "-3" is dropped because it would not
    // lead, its 3 is kept, and the full-width digit is refused, which leaves "-123".
    const Case cases[] = {
        {"limit counts characters",
         InputField::ContentType::Standard,
         3,
         {"一二", "三四五"},
         "一二三",
         "一二三"},
        {"control characters and broken bytes",
         InputField::ContentType::Standard,
         0,
         {"a\nb\t", "\xE4\xBD", "c"},
         "abc",
         "abc"},
        {"integer: digits and a leading minus",
         InputField::ContentType::IntegerNumber,
         0,
         {"-1a2", "-3", "４"},
         "-123",
         "-123"},
        {"password shows dots",
         InputField::ContentType::Password,
         0,
         {"ab", "密"},
         "ab密",
         std::string(dot) + dot + dot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        field->SetTextWithoutNotify("");
        field->contentType = c.type;
        field->characterLimit = c.limit;
        Focus();
        for (const auto& t : c.typed) Engine::Get().TextInput(t);
        EXPECT_EQ(field->Text(), c.text);
        EXPECT_EQ(text->Text(), c.shown);
        // Ends the edit, so the next case sets its text and type on a field without focus.
        field->DeactivateInputField();
    }
}

TEST_F(InputFieldTest, EnterSubmitsAndEscapePutsTheOldTextBack) {
    field->SetTextWithoutNotify("张三");
    Focus();
    Engine::Get().TextInput("丰");
    Engine::Get().Key(EditKey::Enter);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"张三丰"}));
    EXPECT_EQ(submitted, (std::vector<std::string>{"张三丰"}));
    Engine::Get().TextInput("x");
    EXPECT_EQ(field->Text(), "张三丰");

    Focus();
    Engine::Get().TextInput("李");
    Engine::Get().TextEditing("si");
    // Escape drops both the typed "李" and the open composition, back to the text held when the
    // focus came. The edit still counts as ended, so ended grows to 2 while submitted stays at 1.
    Engine::Get().Key(EditKey::Escape);
    EXPECT_EQ(field->Text(), "张三丰");
    EXPECT_EQ(text->Text(), "张三丰");
    EXPECT_EQ(ended.size(), 2u);
    EXPECT_EQ(submitted.size(), 1u);

    // Losing the focus to something else ends the edit without submitting.
    Focus();
    Engine::Get().SetFocus(nullptr);
    EXPECT_EQ(ended.size(), 3u);
    EXPECT_EQ(submitted.size(), 1u);
}

TEST_F(InputFieldTest, ANonInteractableFieldTakesNoFocus) {
    field->interactable = false;
    Engine::Get().TapNode(field->GetNode());
    EXPECT_FALSE(field->IsFocused());
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEdit) {
    Focus();
    Engine::Get().TextInput("晓雨");
    Node* elsewhere = AddBox(Scene(), "Elsewhere", {0, 300}, {200, 80});
    // Gives the node something that catches the pointer. At 300 from the middle it is clear of the
    // field, which reaches 40 either way.
    elsewhere->AddComponent<Image>();
    Engine::Get().TapNode(*elsewhere);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"晓雨"}));
    Engine::Get().TextInput("!");
    EXPECT_EQ(field->Text(), "晓雨");
}

}  // namespace
}  // namespace quistel
