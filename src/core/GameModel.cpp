#include "core/GameModel.h"

#include "core/IStorage.h"
#include "platform/Log.h"

namespace quistel {

namespace {

// A switch is 1 (on) or 0 (off); anything else the save holds is read as on, the state of a
// switch never set, so the sound heard, the settings' picture and the next tap agree.
int LoadSwitch(IStorage& storage, const char* key) {
    const int value = storage.Load(key, 1);
    if (value == 0 || value == 1) return value;
    Log::Get().warn("存档里的开关 {} 的值 {} 无法识别，按打开处理", key, value);
    return 1;
}

}  // namespace

void GameModel::OnInit() {
    auto* storage = GetContainer().GetUtility<IStorage>();
    musicSwitch_.SetValueWithoutEvent(LoadSwitch(*storage, "MusicSwitch"));
    sfxSwitch_.SetValueWithoutEvent(LoadSwitch(*storage, "SFXSwitch"));
    musicSwitch_.Register([storage](const int& v) { storage->Save("MusicSwitch", v); });
    sfxSwitch_.Register([storage](const int& v) { storage->Save("SFXSwitch", v); });
}

}  // namespace quistel
