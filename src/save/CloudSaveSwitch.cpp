/*
 * Looks the switch up on each call and keeps no copy.
 */
#include "save/CloudSaveSwitch.h"

#include "platform/AppEnvironment.h"

namespace quistel {

bool CloudSaveSwitch::On() {
    return AppEnvironment::Get().settings.GetBool("/cloud/enabled", TableSwitch != 0);
}

}  // namespace quistel
