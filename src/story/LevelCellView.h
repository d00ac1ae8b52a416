#pragma once

#include <functional>
#include <memory>
#include <string>

#include "config/ChatExtendData.h"
#include "engine/Component.h"
#include "story/LevelCellData.h"

namespace quistel {

class Label;
class Node;

using OpenChatDelegate = std::function<void(const ChatExtendData& data)>;

// A level of the list: "chapter-level", its name, its flowers and, while it is closed, a
// lock over the card that says which level opens it.
class LevelCellView : public Component {
  public:
    // {0}-{1}: the level before this one in the chapter's list.
    static constexpr const char* kLockedTip = "通关{0}-{1}后解锁";

    void SetData(const LevelCellData& info);
    // The start button.
    void ClickEvent();
    // The lock: a level opens once the one before it is passed. A locked level with none
    // before it has nothing to name, so it says nothing.
    void LockedTips();
    std::string LockedTip() const;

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
    std::shared_ptr<const GroupConfig> previous_;
    bool bound_ = false;
};

}  // namespace quistel
