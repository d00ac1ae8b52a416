#include "house/NormalFurnitureUnlockPass.h"

#include <vector>

#include "config/LoadingGameConf.h"
#include "core/QuistelGame.h"
#include "house/INormalFurnitureSystem.h"
#include "house/UnlockNormalFurnitureCommand.h"

namespace quistel {

void RunNormalFurnitureUnlockPass(int sceneLevel,
                                  const std::function<void(const std::string& slot)>& scrollTo) {
    auto& game = QuistelGame::Interface();
    auto* furniture = game.GetSystem<INormalFurnitureSystem>();
    if (furniture == nullptr) return;
    const auto& records = LoadingGameConf::Instance().NormalSuiteDictById;
    // The names first: a cell redrawing from the command must not meet a map being walked.
    std::vector<std::string> opened;
    for (const auto& [name, slot] : furniture->GetNorSuiteDict()) {
        const auto* found = records.find(slot.Id);
        // A slot without its record cannot open; its cell says so.
        if (found == nullptr || !*found) continue;
        const int needs = (*found)->SceneValue;
        if (slot.Status == 0 ? sceneLevel >= needs : sceneLevel == needs) opened.push_back(name);
    }
    for (const std::string& name : opened) {
        const auto* slot = furniture->GetNorSuiteDict().find(name);
        if (slot != nullptr && slot->Status == 0) furniture->UnlockSuite(name);
        game.SendCommand(UnlockNormalFurnitureCommand(name));
        if (scrollTo) scrollTo(name);
    }
}

}  // namespace quistel
