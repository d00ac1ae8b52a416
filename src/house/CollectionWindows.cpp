/*
 * Ties five window types to functions that build them. Nothing is built here: a window is made
 * when its function is called, and each call makes a new one. The functions capture nothing, so
 * they can be kept for as long as needed. Registration has to come before the factory is asked for
 * any of these types.
 */
#include "house/CollectionWindows.h"

#include <memory>

#include "house/NpcCollectionWindow.h"
#include "house/NpcDetailWindow.h"
#include "house/NpcUnlockWindow.h"
#include "house/SmallFurnitureCollectionWindow.h"
#include "house/SmallFurnitureDetailWindow.h"
#include "ui/WindowFactory.h"

namespace quistel {

void RegisterCollectionWindows() {
    WindowFactory::Register(WindowType::NpcCollectionWindow,
                            [] { return std::make_shared<NpcCollectionWindow>(); });
    WindowFactory::Register(WindowType::NpcDetailWindow,
                            [] { return std::make_shared<NpcDetailWindow>(); });
    WindowFactory::Register(WindowType::NpcUnlockWindow,
                            [] { return std::make_shared<NpcUnlockWindow>(); });
    WindowFactory::Register(WindowType::SmallFurnitureCollectionWindow,
                            [] { return std::make_shared<SmallFurnitureCollectionWindow>(); });
    WindowFactory::Register(WindowType::SmallFurnitureDetailWindow,
                            [] { return std::make_shared<SmallFurnitureDetailWindow>(); });
}

}  // namespace quistel
