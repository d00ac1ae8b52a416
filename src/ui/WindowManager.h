#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/OrderedMap.h"
#include "engine/MonoSingleton.h"
#include "ui/BaseWindow.h"
#include "ui/WindowType.h"

namespace quistel {

// Opens and closes every window by its type. All the window objects are made when the
// manager is, in the window table's order, which every walk over them follows; each frame
// the visible ones get their tick.
class WindowManager : public MonoSingleton<WindowManager> {
  public:
    WindowManager();

    // Runs the window's Open and returns it; nothing, after "Open Error:{type}", for a type
    // outside the table.
    BaseWindow* OpenWindow(WindowType type);
    void CloseWindow(WindowType type);
    void PreLoadWindow(ScenesType type);
    void HideAllWindow(ScenesType type, bool isDestroy);
    // The first window in table order whose own type is wType, as a T; nothing when it is not
    // a T or no window has that type.
    template <class T>
    T* GetWindow(WindowType wType) const {
        for (const auto& [key, window] : windowDIC)
            if (window->GetWindowType() == wType) return dynamic_cast<T*>(window.get());
        return nullptr;
    }
    // The window registered under a key of the table (whatever its own type says).
    BaseWindow* Find(WindowType key) const;
    // Opens the message box with a title, a message and what its confirm button does.
    void ShowTips(const std::string& title, const std::string& msg,
                  std::function<void()> enterBtnAction = nullptr);

    void Update(double dt) override;

  private:
    OrderedMap<WindowType, std::shared_ptr<BaseWindow>> windowDIC;
};

}  // namespace quistel
