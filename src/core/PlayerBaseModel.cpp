/*
 * Fills the player's fields from storage, offering the value each field already holds as the
 * fallback for a key that was not saved. Iq, Eq and Money are left to PlayerBaseSystem::OnInit,
 * whose fallbacks come from a table.
 */
#include "core/PlayerBaseModel.h"

#include "core/IStorage.h"

namespace quistel {

void PlayerBaseModel::OnInit() {
    auto* storage = GetContainer().GetUtility<IStorage>();
    auto loadInt = [storage](const char* key, ObservableValue<int>& field) {
        // Set without an event, since loading is no change to announce.
        field.SetValueWithoutEvent(storage->Load(key, field.Value()));
    };
    lastTime_ = storage->Load("LastTime", lastTime_);
    loadInt("Experience", experience_);
    loadInt("Level", level_);
    skin_.SetValueWithoutEvent(storage->Load("Skin", skin_.Value()));
    strength_ = storage->Load("Strength", strength_);
    strenCountTime_ = storage->Load("StrenCountTime", strenCountTime_);
    loadInt("GuideId", guideId_);
    loadInt("RealNameStatus", realNameStatus_);
    loadInt("ChildGameTime", childGameTime_);
    loadInt("HangNumber", hangNumber_);
    loadInt("DailyBuyStrenTimes", dailyBuyStrenTimes_);
    // HangNumber saves itself from here on, whoever changes it through the model.
    hangNumber_.Register([storage](const int& value) { storage->Save("HangNumber", value); });
}

}  // namespace quistel
