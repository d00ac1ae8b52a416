#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/widgets/Padding.h"
#include "story/ChatCellData.h"

namespace quistel {

class Image;
class Label;
class Node;

// The view of one chat row: the speaker's head picture and one of two bubbles, a short one
// that fits a single line and a long one whose height follows its wrapped text and whose
// width follows its widest line. A narration row has the same two boxes and no picture.
class ChatCellNew : public Component {
  public:
    // Cell identifiers, and the templates of the rows they name.
    static constexpr const char* kMyIdentifier = "my";
    static constexpr const char* kOtherIdentifier = "other";
    static constexpr const char* kNarrationIdentifier = "narration";
    static constexpr const char* kMyTemplate = "ChatCellMy";
    static constexpr const char* kOtherTemplate = "ChatCellOther";
    static constexpr const char* kNarrationTemplate = "ChatCellNarration";
    // Text this many characters long or longer goes to the long bubble.
    static constexpr std::size_t kShortBoxLimit = 15;

    explicit ChatCellNew(std::string cellIdentifier = kOtherIdentifier);

    // Shows a row. When measuring, the row's ChatBoxHeight, ChatBoxWidth and CellSize are
    // written back.
    void SetData(ChatCellData& data, bool calculateLayout);

    const std::string& CellIdentifier() const { return cellIdentifier_; }

    void Start() override;

    Node* longBox = nullptr;
    Node* shortBox = nullptr;
    Image* icon = nullptr;
    // Free space above and below the bubble in the row.
    Padding textBuffer{0, 0, 16, 16};

  private:
    // Finds the parts by their names in the cell template ("Icon", "LongBox/Text", ...) and
    // takes the room each bubble leaves around its text there.
    void Bind();
    static Label* TextOf(Node* box);
    // The long bubble's width: as narrow as its text's lines let it be without breaking into
    // more of them, with the room around them.
    float FittedLongWidth(const Label& text) const;

    std::string cellIdentifier_;
    bool bound_ = false;
    Vec2 shortInset_{};
    Vec2 longInset_{};
    float longFullWidth_ = 0;
};

}  // namespace quistel
