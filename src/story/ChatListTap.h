#pragma once

#include <functional>

#include "engine/Component.h"

namespace quistel {

// Takes a tap on the chat's row list, which a reader uses to have the next line at once.
class ChatListTap : public Component {
  public:
    explicit ChatListTap(std::function<void()> onTap) : onTap_(std::move(onTap)) {}

    // Every tap on the list is taken, also one that finds nothing to hurry.
    bool OnTap() override {
        if (onTap_) onTap_();
        return true;
    }

  private:
    std::function<void()> onTap_;
};

}  // namespace quistel
