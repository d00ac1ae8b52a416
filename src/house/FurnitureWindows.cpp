/*
 * Ties three window types to functions that make the matching window as a shared pointer. Nothing
 * is built while registering: a window is made when its function runs, and each run gives a new
 * one.
 */
#include "house/FurnitureWindows.h"

#include <memory>

#include "house/SpecialFurnitureCollectionWindow.h"
#include "house/SpecialFurnitureDetailWindow.h"
#include "house/SpecialFurnitureUnlockWindow.h"
#include "ui/WindowFactory.h"

namespace quistel {

void RegisterFurnitureWindows() {
    WindowFactory::Register(WindowType::SpecialFurnitureCollectionWindow,
                            [] { return std::make_shared<SpecialFurnitureCollectionWindow>(); });
    WindowFactory::Register(WindowType::SpecialFurnitureDetailWindow,
                            [] { return std::make_shared<SpecialFurnitureDetailWindow>(); });
    WindowFactory::Register(WindowType::SpecialFurnitureUnlockWindow,
                            [] { return std::make_shared<SpecialFurnitureUnlockWindow>(); });
}

}  // namespace quistel
