/*
 * Watches the login state from a per-frame task; once the player is logged in, the task cancels
 * itself and opens the requested window.
 */
#include "app/OpenAtStart.h"

#include <memory>

#include "boot/GameManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "platform/Log.h"
#include "ui/WindowManager.h"

namespace quistel {

void OpenWindowOnceInLobby(WindowType type) {
    auto& scheduler = Engine::Get().GetScheduler();
    // The callback is built before EveryFrame returns its id, so both share this cell; an id
    // captured by value would stay 0.
    auto task = std::make_shared<Scheduler::TaskId>(0);
    *task = scheduler.EveryFrame([type, task](double) {
        auto* manager = Engine::Get().SceneRoot().GetComponent<GameManager>();
        if (manager == nullptr || !manager->isLogin) return;
        Engine::Get().GetScheduler().Cancel(*task);
        Log::Get().info("启动参数 --open: 打开 {}", WindowTypeName(type));
        WindowManager::Instance().OpenWindow(type);
    });
}

}  // namespace quistel
