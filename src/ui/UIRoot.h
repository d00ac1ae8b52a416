#pragma once

#include <memory>

namespace quistel {

class Node;

// The one UI root with its three layers, made from the template "UIRoot" under the objects
// that outlive scenes. Its children, in drawing order: "recyclePool" (inactive; parked
// windows and pooled effects), "workstation" (open windows) and "noticestation" (the message
// box, banners, tips and screen effects, drawn above every window).
class UIRoot {
  public:
    static constexpr const char* kTemplate = "UIRoot";
    static constexpr const char* kRecyclePool = "recyclePool";
    static constexpr const char* kWorkStation = "workstation";
    static constexpr const char* kNoticeStation = "noticestation";

    // Makes the root when there is none (after an engine reset too) and finds its layers.
    static void Init();
    // Whether the root and its three layers exist.
    static bool IsInit();

    // Hangs a window's instance as the last child of its layer, keeping its local values:
    // "noticestation" when open as a notice, "workstation" when open, "recyclePool" when not.
    static void SetParent(Node& instance, bool isOpen, bool isTipsWindow);

    static Node& GetUIRoot();
    static Node& GetRecyclePool();
    static Node& GetWorkStation();
    static Node& GetNoticeStation();

  private:
    static Node* Layer(const std::weak_ptr<Node>& layer);
};

}  // namespace quistel
