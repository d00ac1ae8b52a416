#include "house/HouseScriptCommands.h"

#include <fmt/format.h>

#include <optional>
#include <sstream>
#include <string>

#include "config/TableText.h"
#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "house/IBagSystem.h"
#include "ui/PlayScript.h"

namespace quistel {

namespace {

// What rewards call gold.
constexpr int kMoney = 10000;

std::optional<std::string> Give(const std::string& args) {
    std::istringstream in(args);
    std::string itemText, countText, rest;
    in >> itemText >> countText >> rest;
    const auto item = TableText::ParseInt32(itemText);
    const auto count = TableText::ParseInt32(countText);
    if (!item || !count || *count <= 0 || !rest.empty())
        return fmt::format("expected an item and a count above 0, found \"{}\"", args);
    if (!QuistelGame::Exists() || !QuistelGame::DataRegistered())
        return std::string("expected the game's data, found it not loaded (start with enter-game)");
    auto& game = QuistelGame::Interface();
    if (*item == kMoney) {
        if (auto* player = game.GetSystem<IPlayerBaseSystem>()) player->AddMoney(*count, false);
    } else if (auto* bag = game.GetSystem<IBagSystem>()) {
        bag->AddGoods(*item, *count);
    }
    return std::nullopt;
}

}  // namespace

void RegisterHouseScriptCommands() {
    PlayScript::RegisterCommand("give", Give);
}

}  // namespace quistel
