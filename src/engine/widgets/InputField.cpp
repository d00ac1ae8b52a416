/*
 * Edits one line of text: typed input is filtered by Accept, stored by Change and shown through a
 * label and a placeholder found by name. Activation takes the engine's focus and opens an edit;
 * text, composition and key events are ignored outside one. Enter and Escape give the focus up,
 * and OnFocusLost closes the edit through EndEdit, which tells the listeners. The input method's
 * composition is kept apart from the text and only displayed.
 */
#include "engine/widgets/InputField.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Utf8.h"
#include "engine/widgets/Label.h"

namespace quistel {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
// U+2022 BULLET, one per character of a password.
constexpr const char* kPasswordDot = "\xE2\x80\xA2";
}  // namespace

// Returns just the part of the input that may be appended to the current text. With a limit of 5
// and "abc" present, "defg" yields "de".
std::string InputField::Accept(const std::string& current, const std::string& input) const {
    auto have = Utf8::Decode(current);
    std::size_t count = have.size();
    std::string out;
    for (char32_t cp : Utf8::Decode(input)) {
        if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
        // Control characters and the remains of broken bytes never enter the text.
        if (cp < 0x20 || cp == 0x7F || cp == kReplacement) continue;
        if (contentType == ContentType::IntegerNumber) {
            const bool digit = cp >= '0' && cp <= '9';
            // The count includes the current text, so a minus passes only as the very first
            // character: "-3" typed after "12" adds just "3".
            const bool leadingMinus = cp == '-' && count == 0;
            if (!digit && !leadingMinus) continue;
        }
        out += Utf8::Encode(cp);
        ++count;
    }
    return out;
}

void InputField::Change(std::string text, bool notify) {
    // The same text notifies nobody, but the display is still refreshed because the composition
    // may have changed.
    if (text == text_) {
        UpdateVisuals();
        return;
    }
    text_ = std::move(text);
    UpdateVisuals();
    if (notify) {
        // Keeps the node alive through the handlers, one of which may destroy it.
        auto node = GetNode().SharedFromThis();
        onValueChanged.InvokeWhile([&node] { return !node->IsDestroyed(); }, text_);
    }
}

void InputField::SetText(const std::string& text) {
    Change(Accept("", text), true);
}

void InputField::SetTextWithoutNotify(const std::string& text) {
    Change(Accept("", text), false);
}

std::string InputField::DisplayText() const {
    if (contentType != ContentType::Password) return text_ + composition_;
    std::string dots;
    std::size_t n = Utf8::Decode(text_).size() + Utf8::Decode(composition_).size();
    for (std::size_t i = 0; i < n; ++i) dots += kPasswordDot;
    return dots;
}

Node* InputField::Part(const std::string& name) const {
    if (name.empty()) return nullptr;
    if (auto* found = GetNode().Find(name)) return found;
    return GetNode().FindDeep(name);
}

void InputField::UpdateVisuals() {
    std::string shown = DisplayText();
    if (Node* textNode = Part(textLabelName))
        if (auto* label = textNode->GetComponent<Label>()) label->SetText(shown);
    // Composed text counts as shown, so the placeholder hides before anything is committed. The
    // field's own node is never switched off as its placeholder.
    if (Node* placeholder = Part(placeholderName);
        placeholder != nullptr && placeholder != &GetNode())
        placeholder->SetActive(shown.empty());
}

bool InputField::IsFocused() const {
    return Engine::Get().Focus() == this;
}

void InputField::ActivateInputField() {
    // A tap on a field that already has focus stops here, so the text saved for Escape stays that
    // of the edit's start.
    if (!interactable || IsFocused()) return;
    Engine::Get().SetFocus(this);
    editing_ = true;
    submitOnEnd_ = false;
    textAtFocus_ = text_;
}

void InputField::DeactivateInputField() {
    if (IsFocused()) Engine::Get().SetFocus(nullptr);
}

bool InputField::OnTap() {
    ActivateInputField();
    return true;
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!editing_ || !interactable) return;
    // The committed text replaces the composition, which would otherwise be displayed after it.
    composition_.clear();
    Change(text_ + Accept(text_, utf8), true);
}

void InputField::OnTextEditing(const std::string& composition) {
    if (!editing_ || !interactable) return;
    std::string clean;
    for (char32_t cp : Utf8::Decode(composition))
        if (cp >= 0x20 && cp != 0x7F && cp != kReplacement) clean += Utf8::Encode(cp);
    composition_ = std::move(clean);
    UpdateVisuals();
}

void InputField::OnKey(int key) {
    if (!editing_) return;
    switch (static_cast<EditKey>(key)) {
        case EditKey::Backspace: {
            // While the input method composes, Backspace is its business.
            if (!composition_.empty() || !interactable) return;
            // Works on code points, so a character of several bytes is removed whole.
            auto cps = Utf8::Decode(text_);
            if (cps.empty()) return;
            cps.pop_back();
            Change(Utf8::Encode(cps), true);
            return;
        }
        case EditKey::Enter:
            // Must be set before the focus goes, since OnFocusLost reads it to decide whether to
            // submit.
            submitOnEnd_ = true;
            DeactivateInputField();
            return;
        case EditKey::Escape:
            composition_.clear();
            // Listeners hear of the restored text only if it differs from the current one.
            Change(textAtFocus_, true);
            DeactivateInputField();
            return;
        default:
            return;
    }
}

void InputField::OnFocusLost() {
    EndEdit(submitOnEnd_);
}

void InputField::EndEdit(bool submit) {
    if (!editing_) return;
    // Cleared before any handler runs, so a nested call returns at once and the end is reported
    // once.
    editing_ = false;
    submitOnEnd_ = false;
    composition_.clear();
    UpdateVisuals();
    auto node = GetNode().SharedFromThis();
    auto alive = [&node] { return !node->IsDestroyed(); };
    onEndEdit.InvokeWhile(alive, text_);
    // An onEndEdit handler may have destroyed the node, in which case nothing is submitted.
    if (submit && alive()) onSubmit.InvokeWhile(alive, text_);
}

}  // namespace quistel
