/*
 * Backs two play-script commands that grant rewards and experience in the running game. Both
 * handlers parse their arguments first, then check that the data is loaded, and only then reach
 * for tables or systems. They return nullopt on success, or a message saying what was expected.
 */
#include "house/LobbyScriptCommands.h"

#include <optional>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "config/LoadingChapterConf.h"
#include "config/TableText.h"
#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "story/PassAddRewardCommand.h"
#include "ui/PlayScript.h"

namespace quistel {

namespace {

using Result = std::optional<std::string>;

// Gold, which no item row names.
constexpr int kMoneyId = 10000;

Result NeedsData() {
    if (!QuistelGame::Exists() || !QuistelGame::DataRegistered())
        return std::string("expected the game's data, found it not loaded (start with enter-game)");
    return std::nullopt;
}

Result Reward(const std::string& args) {
    std::istringstream in(args);
    std::string itemText, countText, rest;
    in >> itemText >> countText >> rest;
    const auto item = TableText::ParseInt32(itemText);
    const auto count = TableText::ParseInt32(countText);
    // A third word lands in rest and refuses the whole command, so "10000 5 x" pays nothing.
    if (!item || !count || *count <= 0 || !rest.empty())
        return fmt::format("expected an item and a count above 0, found \"{}\"", args);
    if (auto why = NeedsData()) return why;
    // Gold skips the lookup; any other id has to be in the item table before a reward is built
    // from it.
    if (*item != kMoneyId &&
        LoadingChapterConf::Instance().ItemConfigDictById.find(*item) == nullptr)
        return fmt::format("expected an item of the item table, found {}", *item);
    QuistelGame::Interface().SendCommand(PassAddRewardCommand::ForItem(*item, *count));
    return std::nullopt;
}

Result AddExp(const std::string& args) {
    const auto amount = TableText::ParseInt32(args);
    if (!amount || *amount <= 0) return fmt::format("expected experience above 0, found \"{}\"", args);
    if (auto why = NeedsData()) return why;
    QuistelGame::Interface().GetSystem<IPlayerBaseSystem>()->AddExperience(*amount);
    return std::nullopt;
}

}  // namespace

void RegisterLobbyScriptCommands() {
    PlayScript::RegisterCommand("reward", Reward);
    PlayScript::RegisterCommand("add-exp", AddExp);
}

}  // namespace quistel
