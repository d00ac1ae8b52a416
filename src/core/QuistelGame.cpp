/*
 * Makes the single container on demand and fills it in two stages, tables first and player data
 * later. The contents are kept apart from the container, so after Reset the next Interface call
 * builds a new one from them, and InitData may run again.
 */
#include "core/QuistelGame.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/Log.h"

namespace quistel {

namespace {
std::unique_ptr<QuistelGame>& Slot() {
    static std::unique_ptr<QuistelGame> instance;
    return instance;
}

QuistelGame::Contents& GivenContents() {
    static QuistelGame::Contents contents;
    return contents;
}
}  // namespace

void QuistelGame::SetContents(Contents contents) { GivenContents() = std::move(contents); }

QuistelGame& QuistelGame::Interface() {
    auto& slot = Slot();
    if (!slot) {
        const auto& contents = GivenContents();
        if (!contents.tables || !contents.playerData)
            throw std::logic_error("the game's container was used before its contents were given");
        auto game = std::make_unique<QuistelGame>();
        contents.tables(*game);
        game->InitialiseRegistered();
        // The slot stays empty until here, so the tables callback must use the container it is
        // given; calling Interface() from it would start another build.
        slot = std::move(game);
    }
    return *slot;
}

bool QuistelGame::Exists() { return Slot() != nullptr; }

void QuistelGame::Reset() { Slot().reset(); }

void QuistelGame::InitData() {
    auto& game = Interface();
    if (game.dataRegistered_) {
        Log::Get().error("InitData 只能调用一次");
        return;
    }
    // Set before the callback runs, so a nested InitData call is refused.
    game.dataRegistered_ = true;
    GivenContents().playerData(game);
}

bool QuistelGame::DataRegistered() { return Exists() && Slot()->dataRegistered_; }

}  // namespace quistel
