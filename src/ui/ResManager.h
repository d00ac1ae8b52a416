#pragma once

#include <memory>
#include <string>

#include "core/Singleton.h"

namespace quistel {

class Node;

// Built-in resources by path; window creation falls back to it when a window's template is
// not found by its own name.
class ResManager : public Singleton<ResManager> {
  public:
    // A copy of the template "UIPrefab/" + path, or nothing after the warning
    // "没有找到UI窗体:" + path.
    std::shared_ptr<Node> LoadUI(const std::string& path);

  private:
    friend class Singleton<ResManager>;
    ResManager() = default;
};

}  // namespace quistel
