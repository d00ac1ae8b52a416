#pragma once

#include <string>

namespace quistel {

// One row of the chat list: a speech bubble with its speaker's picture, or a centred line of
// narration. The sizes are written by the cell view when it measures the row.
struct ChatCellData {
    enum class CellTypes {
        // Never made by the chat; any row that is not the player's uses the other template.
        Spacer = 0,
        // The player's bubble, on the right.
        MyText = 1,
        // The character's bubble, on the left.
        OtherText = 2,
        // Narration or a stage direction, centred, with no speaker.
        Narration = 3,
    };

    CellTypes CellType = CellTypes::Spacer;
    std::string Icon;
    std::string SomeText;
    float CellSize = 0;
    float ChatBoxHeight = 0;
    // Width of the long bubble: as wide as its widest line, so the text sits evenly inside.
    float ChatBoxWidth = 0;
};

}  // namespace quistel
