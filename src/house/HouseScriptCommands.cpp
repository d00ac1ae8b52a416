/*
 * Handlers for three play-script commands that hand out items, gold and experience. Each returns
 * an empty result on success or a text saying what was expected. Arguments are checked first, then
 * that the game's data is loaded, and after that the game's systems are used. Give adds straight
 * to the player's money or bag, while Reward sends the command that pays a reward.
 */
#include "house/HouseScriptCommands.h"

#include <fmt/format.h>

#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "config/LoadingChapterConf.h"
#include "config/TableText.h"
#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "house/IBagSystem.h"
#include "story/PassAddRewardCommand.h"
#include "ui/PlayScript.h"

namespace quistel {

namespace {

using Result = std::optional<std::string>;

// What rewards call gold; no item row names it.
constexpr int kMoney = 10000;

// Exists is asked first, so the registration check is made just when there is a game.
Result NeedsData() {
    if (!QuistelGame::Exists() || !QuistelGame::DataRegistered())
        return std::string("expected the game's data, found it not loaded (start with enter-game)");
    return std::nullopt;
}

// "ITEM COUNT" with a count above 0, or why the line is not that.
std::optional<std::pair<int, int>> ItemAndCount(const std::string& args, Result& why) {
    std::istringstream in(args);
    // `rest` catches a third word, so "1002 5 9" is refused instead of being read as 5 of item
    // 1002.
    std::string itemText, countText, rest;
    in >> itemText >> countText >> rest;
    const auto item = TableText::ParseInt32(itemText);
    const auto count = TableText::ParseInt32(countText);
    if (!item || !count || *count <= 0 || !rest.empty()) {
        why = fmt::format("expected an item and a count above 0, found \"{}\"", args);
        return std::nullopt;
    }
    // The assignment is also the test: `why` stays empty when the data is there, and otherwise
    // carries the reason to the caller.
    if ((why = NeedsData())) return std::nullopt;
    return std::make_pair(*item, *count);
}

Result Give(const std::string& args) {
    Result why;
    const auto given = ItemAndCount(args, why);
    if (!given) return why;
    const auto [item, count] = *given;
    auto& game = QuistelGame::Interface();
    if (item == kMoney) {
        if (auto* player = game.GetSystem<IPlayerBaseSystem>()) player->AddMoney(count, false);
    } else if (auto* bag = game.GetSystem<IBagSystem>()) {
        bag->AddGoods(item, count);
    }
    return std::nullopt;
}

Result Reward(const std::string& args) {
    Result why;
    const auto given = ItemAndCount(args, why);
    if (!given) return why;
    const auto [item, count] = *given;
    // The table can be consulted here because ItemAndCount has already made sure the data is
    // loaded. Gold skips the lookup, as it has no row.
    if (item != kMoney && LoadingChapterConf::Instance().ItemConfigDictById.find(item) == nullptr)
        return fmt::format("expected an item of the item table, found {}", item);
    QuistelGame::Interface().SendCommand(PassAddRewardCommand::ForItem(item, count));
    return std::nullopt;
}

Result AddExp(const std::string& args) {
    const auto amount = TableText::ParseInt32(args);
    if (!amount || *amount <= 0) return fmt::format("expected experience above 0, found \"{}\"", args);
    // The data check has to come before the next line, which goes through the game's interface.
    if (auto why = NeedsData()) return why;
    QuistelGame::Interface().GetSystem<IPlayerBaseSystem>()->AddExperience(*amount);
    return std::nullopt;
}

}  // namespace

void RegisterHouseScriptCommands() {
    PlayScript::RegisterCommand("give", Give);
    PlayScript::RegisterCommand("reward", Reward);
    PlayScript::RegisterCommand("add-exp", AddExp);
}

}  // namespace quistel
