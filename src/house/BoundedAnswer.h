#pragma once

#include <functional>
#include <string>

namespace quistel {

class Node;

// Waiting for a listener's callback without ever waiting for good: `then` runs exactly once,
// when the returned call is made or, if it has not been made by then, `seconds` later (which
// the log notes). Nothing runs once the owner node is gone.
class BoundedAnswer {
public:
    static std::function<void()> Within(double seconds, std::function<void()> then, Node& owner,
                                        std::string whatFor);
};

}  // namespace quistel
