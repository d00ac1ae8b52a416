/*
 * Builds one window object per table row at construction and then routes calls to those objects by
 * key. Opening, closing and ticking reuse the same objects, so a maker registered in WindowFactory
 * after construction has no effect here.
 */
#include "ui/WindowManager.h"

#include "platform/Log.h"
#include "ui/TipsWindow.h"
#include "ui/WindowFactory.h"
#include "ui/WindowTable.h"

namespace quistel {

WindowManager::WindowManager() {
    for (const auto& entry : WindowTable::Entries()) {
        auto window = WindowFactory::Make(entry.key);
        window->Configure(entry);
        windowDIC.insert(entry.key, std::move(window));
    }
}

BaseWindow* WindowManager::Find(WindowType key) const {
    const auto* window = windowDIC.find(key);
    // The pointer is borrowed: windowDIC shares ownership of the window and the caller must not
    // delete it.
    return window != nullptr ? window->get() : nullptr;
}

BaseWindow* WindowManager::OpenWindow(WindowType type) {
    BaseWindow* window = Find(type);
    if (window == nullptr) {
        Log::Get().error("Open Error:{}", WindowTypeName(type));
        return nullptr;
    }
    window->Open();
    return window;
}

void WindowManager::CloseWindow(WindowType type) {
    BaseWindow* window = Find(type);
    if (window == nullptr) {
        Log::Get().warn("Close LogWarning:{}", WindowTypeName(type));
        return;
    }
    // False is the isDestroy argument that HideAllWindow passes on from its caller.
    window->Close(false);
}

void WindowManager::PreLoadWindow(ScenesType type) {
    for (const auto& [key, window] : windowDIC)
        if (window->GetScenesType() == type) window->PreLoad();
}

void WindowManager::HideAllWindow(ScenesType type, bool isDestroy) {
    for (const auto& [key, window] : windowDIC)
        if (window->GetScenesType() == type) window->Close(isDestroy);
}

void WindowManager::ShowTips(const std::string& title, const std::string& msg,
                             std::function<void()> enterBtnAction) {
    // The cast gives null both when the window is not found and when another class is registered
    // for the type. The lookup goes by key, so it reaches the TipsWindow row even though the
    // ShareImgWin row names the same own type.
    auto* tips = dynamic_cast<TipsWindow*>(OpenWindow(WindowType::TipsWindow));
    // Without a root there is nothing to write the text to, so the message is dropped along with
    // its callback.
    if (tips == nullptr || tips->GetRoot() == nullptr) return;
    tips->ShowTips(title, msg, std::move(enterBtnAction));
}

void WindowManager::Update(double dt) {
    for (const auto& [key, window] : windowDIC)
        if (window->IsVisible()) window->Update(dt);
}

}  // namespace quistel
