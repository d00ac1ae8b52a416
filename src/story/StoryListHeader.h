#pragma once

namespace quistel {

class BaseWindow;
class Node;

// The top bar the chapter and level lists share: the back button closes the list, the
// stamina display counts down to the next point, and its "+" offers a video for more.
class StoryListHeader {
  public:
    static void Wire(BaseWindow& window, Node& root);
};

}  // namespace quistel
