/*
 * Turns the argument text of a play-script command into a redeem code in the server's database.
 * The words are checked first, then the reward items are loaded, and only then is the store
 * opened, so a malformed line never touches the database. A returned string is the error message,
 * and nullopt means the code was added.
 */
#include "app/ServerCodeScriptCommand.h"

#include <charconv>
#include <optional>
#include <sstream>

#include "platform/AppEnvironment.h"
#include "server/RedeemCodeAdmin.h"
#include "server/ServerStore.h"
#include "ui/PlayScript.h"

namespace quistel {

void RegisterServerCodeScriptCommand(const std::string& dbPath, const StoreSettings& settings) {
    PlayScript::RegisterCommand(
        "server-code", [dbPath, settings](const std::string& args) -> std::optional<std::string> {
            std::istringstream words(args);
            std::string code, rewards, max, extra;
            words >> code >> rewards >> max >> extra;
            // Words fill in order, so a non-empty rewards implies a code; a fourth word lands in
            // extra and is refused.
            if (rewards.empty() || !extra.empty())
                return std::string("server-code takes CODE REWARDS [MAX]");
            std::optional<std::int64_t> maxRedemptions;
            if (!max.empty()) {
                std::int64_t value = 0;
                const auto [end, ec] = std::from_chars(max.data(), max.data() + max.size(), value);
                // from_chars stops at the first character that doesn't fit: "12x" gives 12 with
                // end short of the text, so both checks are needed. A number too big for 64 bits
                // sets ec.
                if (ec != std::errc() || end != max.data() + max.size())
                    return "MAX is a whole number, not " + max;
                maxRedemptions = value;
            }
            std::string error;
            const std::optional<RewardItems> items = RewardItems::FromTables(error);
            if (!items) return error;
            auto store = ServerStore::Open(dbPath, settings, &error);
            if (!store) return error;
            const auto outcome = RedeemCodeAdmin::Add(
                *store, code, rewards, maxRedemptions, std::nullopt, std::nullopt,
                AppEnvironment::Get().clock->UnixSeconds(), *items);
            if (!outcome.ok) return outcome.message;
            return std::nullopt;
        });
}

}  // namespace quistel
