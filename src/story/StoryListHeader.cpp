/*
 * Wires the shared top bar of a list window by looking up its parts by name, skipping those the
 * template lacks.
 */
#include "story/StoryListHeader.h"

#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "progress/StaminaGate.h"
#include "progress/StrengthUISc.h"
#include "ui/BaseWindow.h"

namespace quistel {

void StoryListHeader::Wire(BaseWindow& window, Node& root) {
    // The display is added only if the node has none yet.
    if (Node* strength = root.FindDeep("Strength"))
        if (strength->GetComponent<StrengthUISc>() == nullptr) strength->AddComponent<StrengthUISc>();
    if (Node* back = root.FindDeep("BackBtn"))
        if (auto* button = back->GetComponent<Button>()) button->AddListener([&window] { window.Close(false); });
    if (Node* add = root.FindDeep("AddStrength"))
        if (auto* button = add->GetComponent<Button>()) button->AddListener([] { StaminaGate::OfferVideo(); });
}

}  // namespace quistel
