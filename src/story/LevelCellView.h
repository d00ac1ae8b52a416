#pragma once

#include <functional>

#include "config/ChatExtendData.h"
#include "engine/Component.h"
#include "story/LevelCellData.h"

namespace quistel {

class Label;
class Node;

using OpenChatDelegate = std::function<void(const ChatExtendData& data)>;

// A level of the list: "chapter-level", its name, its flowers and, while it is closed, a
// lock over its start button.
class LevelCellView : public Component {
  public:
    void SetData(const LevelCellData& info);
    // The start button.
    void ClickEvent();

    void OnEnable() override;

    OpenChatDelegate OpenChat;
    Label* levelIndexText = nullptr;
    Label* levelNameText = nullptr;
    Node* flowersNode = nullptr;
    Node* startGameBtn = nullptr;
    Node* lockBox = nullptr;
    ChatExtendData _chatExtendData;

  private:
    void Bind();
    bool bound_ = false;
};

}  // namespace quistel
