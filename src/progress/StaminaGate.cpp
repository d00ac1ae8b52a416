/*
 * Gates a level start on stamina and opens the watch-ad window when there is none. SpendOne takes
 * the point from the live stamina object, while HasOne only reads the player system and takes
 * nothing.
 */
#include "progress/StaminaGate.h"

#include "core/IPlayerBaseSystem.h"
#include "platform/Log.h"
#include "progress/StrengthGOSc.h"
#include "ui/WindowManager.h"

namespace quistel {

bool StaminaGate::SpendOne(bool logShortage) {
    if (StrengthGOSc::Instance().changeStrenNum(-1)) return true;
    if (logShortage) Log::Get().info("体力不足");
    OfferVideo();
    return false;
}

bool StaminaGate::HasOne(const IPlayerBaseSystem* player) {
    if (player != nullptr && player->GetStrength() > 0) return true;
    OfferVideo();
    return false;
}

void StaminaGate::OfferVideo() { WindowManager::Instance().OpenWindow(WindowType::WatchAdWindow); }

}  // namespace quistel
