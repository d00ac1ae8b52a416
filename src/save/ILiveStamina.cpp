/*
 * Searches the persistent root anew on each call and keeps no pointer.
 */
#include "save/ILiveStamina.h"

#include "engine/Engine.h"
#include "engine/Node.h"

namespace quistel {

ILiveStamina* ILiveStamina::Find() {
    return Engine::Get().PersistentRoot().GetComponentInChildren<ILiveStamina>();
}

}  // namespace quistel
