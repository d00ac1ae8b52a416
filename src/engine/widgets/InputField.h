#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/widgets/Signal.h"

namespace quistel {

class Label;

// A one-line text box. A tap gives it the keyboard focus; typed text is appended at the end,
// the input method's composition shows after the text until it is committed, Backspace
// removes one character, Enter ends the edit and submits, Escape ends it and puts back the
// text it had when editing began. The text label child shows the text (dots for a password)
// and the placeholder child shows while there is nothing to show.
class InputField : public Component {
  public:
    enum class ContentType { Standard, IntegerNumber, Password };

    const std::string& Text() const { return text_; }
    // Cut to the character limit and filtered by the content type; handlers hear of a change.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    const std::string& Composition() const { return composition_; }
    // What the text label shows.
    std::string DisplayText() const;

    bool IsFocused() const;
    void ActivateInputField();
    void DeactivateInputField();

    // Characters (not bytes); 0 is no limit.
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    bool interactable = true;
    // Children by path, or by name anywhere below the field.
    std::string textLabelName = "Text";
    std::string placeholderName = "Placeholder";

    Signal<const std::string&> onValueChanged;
    Signal<const std::string&> onEndEdit;
    Signal<const std::string&> onSubmit;

    void UpdateVisuals();

    void OnEnable() override { UpdateVisuals(); }
    bool CatchesPointer() const override { return true; }
    bool OnTap() override;
    void OnTextInput(const std::string& utf8) override;
    void OnTextEditing(const std::string& composition) override;
    void OnKey(int key) override;
    void OnFocusLost() override;

  private:
    Node* Part(const std::string& name) const;
    // The characters of `input` this field accepts after `current`, within the limit.
    std::string Accept(const std::string& current, const std::string& input) const;
    void Change(std::string text, bool notify);
    void EndEdit(bool submit);

    std::string text_;
    std::string composition_;
    std::string textAtFocus_;
    bool editing_ = false;
    bool submitOnEnd_ = false;
};

}  // namespace quistel
