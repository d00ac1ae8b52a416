#pragma once

#include <memory>

namespace quistel {

class Node;

// What a window tells the new-player guide when it has opened.
enum class GuideMsg {
    ChatWinOpen = 246,
    PassWinOpen = 357,
};

// The guide's ear in the story screens. Until the guide is installed every call does nothing,
// so the chat and the pass window can report to it unconditionally.
class IGuideHooks {
  public:
    virtual ~IGuideHooks() = default;

    // A window reports that it opened, with its screen instance.
    virtual void SendMsg(GuideMsg /*gm*/, Node& /*tf*/) {}

    // The installed guide, or the silent default.
    static IGuideHooks& Get();
    // Installs the guide; nothing (a test done with its own) brings back the silent default.
    static void Install(std::shared_ptr<IGuideHooks> hooks);
};

}  // namespace quistel
