#include "save/CloudSaveSwitch.h"

#include "platform/AppEnvironment.h"
#include "progress/TheGameUtils.h"

namespace quistel {

bool CloudSaveSwitch::On() {
    return AppEnvironment::Get().settings.GetBool("/cloud/enabled",
                                                  TheGameUtils::IS_CLOUD_ARCHIVE != 0);
}

}  // namespace quistel
