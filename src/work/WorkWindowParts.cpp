/*
 * Small helpers for work windows to find nodes, set texts, attach button handlers and double a
 * reward. Missing nodes are logged and passed on as null, so a window keeps working without them.
 */
#include "work/WorkWindowParts.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Label.h"
#include "platform/Log.h"

namespace quistel {

// A null root gives null without a warning, since there is no name to report.
Node* WorkWindowParts::At(Node* root, std::string_view path) {
    Node* node = root != nullptr ? root->Find(path) : nullptr;
    if (node == nullptr && root != nullptr) Log::Get().warn("{} 缺少 {}", root->Name(), path);
    return node;
}

Label* WorkWindowParts::LabelAt(Node* root, std::string_view path) {
    Node* node = At(root, path);
    return node != nullptr ? node->GetComponent<Label>() : nullptr;
}

void WorkWindowParts::SetText(Node* root, std::string_view path, const std::string& text) {
    if (Label* label = LabelAt(root, path)) label->SetText(text);
}

void WorkWindowParts::Bind(Node* root, std::string_view name, std::function<void()> handler) {
    // Searches by name at any depth, unlike At, which follows a path.
    Node* node = root != nullptr ? root->FindDeep(name) : nullptr;
    auto* button = node != nullptr ? node->GetComponent<Button>() : nullptr;
    if (button == nullptr) {
        if (root != nullptr) Log::Get().warn("{} 找不到按钮 {}", root->Name(), name);
        return;
    }
    button->AddListener(std::move(handler));
}

int WorkWindowParts::Doubled(int amount) {
    // Widened first because doubling can overflow an int: 1,500,000,000 becomes 3,000,000,000 and
    // is then held at 2,147,483,647.
    const std::int64_t twice = static_cast<std::int64_t>(amount) * 2;
    return static_cast<int>(std::clamp<std::int64_t>(twice, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace quistel
