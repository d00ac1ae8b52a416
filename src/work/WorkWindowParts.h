#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quistel {

class Label;
class Node;

// What the work windows do with the parts of their templates; a part the template lacks is
// reported once, by name, and skipped.
class WorkWindowParts {
  public:
    static Node* At(Node* root, std::string_view path);
    static Label* LabelAt(Node* root, std::string_view path);
    static void SetText(Node* root, std::string_view path, const std::string& text);
    // Binds the button found by name anywhere below `root`.
    static void Bind(Node* root, std::string_view name, std::function<void()> handler);
    // Twice an amount, held at the largest gold count instead of wrapping.
    static int Doubled(int amount);
};

}  // namespace quistel
