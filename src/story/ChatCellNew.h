#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/widgets/Padding.h"
#include "story/ChatCellData.h"

namespace quistel {

class Image;
class Label;
class Node;

// The view of one chat row: the speaker's head picture and one of two bubbles, a short one
// that fits a single line and a long one whose height follows its wrapped text.
class ChatCellNew : public Component {
  public:
    // Cell identifiers, which are also the names of the two cell templates.
    static constexpr const char* kMyIdentifier = "my";
    static constexpr const char* kMyTemplate = "ChatCellMy";
    static constexpr const char* kOtherTemplate = "ChatCellOther";
    // Text this many characters long or longer goes to the long bubble.
    static constexpr std::size_t kShortBoxLimit = 15;
    // What the long bubble adds to its text's height.
    static constexpr float kTextExtra = 40;

    explicit ChatCellNew(std::string cellIdentifier = "other");

    // Shows a row. When measuring, the row's ChatBoxHeight and CellSize are written back.
    void SetData(ChatCellData& data, bool calculateLayout);

    const std::string& CellIdentifier() const { return cellIdentifier_; }

    void Start() override;

    Node* longBox = nullptr;
    Node* shortBox = nullptr;
    Image* icon = nullptr;
    // Free space above and below the bubble in the row.
    Padding textBuffer{0, 0, 16, 16};

  private:
    // Finds the parts by their names in the cell template ("Icon", "LongBox/Text", ...).
    void Bind();
    static Label* TextOf(Node* box);

    std::string cellIdentifier_;
    bool bound_ = false;
};

}  // namespace quistel
