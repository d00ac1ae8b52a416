#pragma once

#include <functional>
#include <memory>

#include "ui/WindowType.h"

namespace quistel {

class BaseWindow;

// Which class each window type is made as. A screen registers its class here before the
// window manager is first used; a type nobody registered is a plain BaseWindow. The window
// manager then configures the object from the window table.
class WindowFactory {
  public:
    using Maker = std::function<std::shared_ptr<BaseWindow>()>;

    // An empty maker brings back the default for the type.
    static void Register(WindowType type, Maker maker);
    static std::shared_ptr<BaseWindow> Make(WindowType type);
    // Whether a screen class is registered (or built in) for the type, i.e. its screen exists.
    static bool Has(WindowType type);
};

}  // namespace quistel
