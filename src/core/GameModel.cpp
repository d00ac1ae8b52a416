#include "core/GameModel.h"

#include "core/IStorage.h"

namespace quistel {

void GameModel::OnInit() {
    auto* storage = GetContainer().GetUtility<IStorage>();
    musicSwitch_.SetValueWithoutEvent(storage->Load("MusicSwitch", 1));
    sfxSwitch_.SetValueWithoutEvent(storage->Load("SFXSwitch", 1));
    musicSwitch_.Register([storage](const int& v) { storage->Save("MusicSwitch", v); });
    sfxSwitch_.Register([storage](const int& v) { storage->Save("SFXSwitch", v); });
}

}  // namespace quistel
