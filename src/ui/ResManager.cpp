#include "ui/ResManager.h"

#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/Template.h"
#include "platform/Log.h"

namespace quistel {

std::shared_ptr<Node> ResManager::LoadUI(const std::string& path) {
    const std::string name = "UIPrefab/" + path;
    // Asking first keeps the template reader's own "not found" error out of the log.
    std::shared_ptr<Node> copy;
    if (ResourceLoader::Get().Find("ui", name)) copy = Template::Instantiate(name);
    if (!copy) Log::Get().warn("没有找到UI窗体:{}", path);
    return copy;
}

}  // namespace quistel
