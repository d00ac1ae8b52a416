#pragma once

#include <string>

#include "engine/Component.h"

namespace quistel {

class Image;
class Label;
class Node;

// The small pop-up with a picture and a number ("+1" after a choice, "+6" stamina after a
// video): rises, fades and removes itself.
class EQIQWindow : public Component {
public:
    static constexpr const char* kTemplate = "EQIQWindow";

    // Makes a copy of the pop-up template under `parent` and starts it; nothing when the
    // template is missing.
    static EQIQWindow* Show(Node& parent, int icon, const std::string& numberStr);

    // icon 1 EQ (the template's own picture), 2 IQ, 3 stamina; numberStr "1", "3" or "6"
    // shows as "+1", "+3", "+6", anything else keeps the template's label.
    void ShowEQIQ(int icon, const std::string& numberStr);

private:
    // Finds the picture and the label of the template.
    void Bind();

    Image* _icon = nullptr;
    Label* _number = nullptr;
};

}  // namespace quistel
