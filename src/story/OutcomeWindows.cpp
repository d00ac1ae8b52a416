/*
 * Registers the pass and fail windows with the factory and adds play script commands that end a
 * level, check ratings and goods, and show the pop-up. A command returns nothing on success and a
 * message when it fails. Ending a level follows the chat's order, recording before showing, and
 * the buttons are passed to the open chat if there is one. Without a chat they are logged, except
 * that a skip still advances the progress.
 */
#include "story/OutcomeWindows.h"

#include <charconv>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "config/ChatExtendData.h"
#include "config/LoadingChapterConf.h"
#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "house/IBagSystem.h"
#include "platform/AdNetwork.h"
#include "platform/Log.h"
#include "story/Chat.h"
#include "story/ChatWindow.h"
#include "story/EQIQWindow.h"
#include "story/FailWindow.h"
#include "story/IStoryModel.h"
#include "story/PassWindow.h"
#include "story/SetFlowerCommand.h"
#include "ui/PlayScript.h"
#include "ui/UIRoot.h"
#include "ui/WindowFactory.h"
#include "ui/WindowManager.h"

namespace quistel {

namespace {

using Result = std::optional<std::string>;

std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be a number that fits an int: "12" passes, while "", "12a", "+5" and an
    // overflowing value give nothing.
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

const GroupConfig* FindLevel(int levelId) {
    // Searches by the level's own Id rather than the dictionary key; the pointer returned stays
    // owned by the table.
    for (const auto& [row, level] : LoadingChapterConf::Instance().GroupConfigDict)
        if (level && level->Id == levelId) return level.get();
    return nullptr;
}

// The chat on the open chat window, which owns what the result windows' buttons go on to.
Chat* OpenChat() {
    auto* window = WindowManager::Instance().GetWindow<ChatWindow>(WindowType::ChatWindow);
    // The window can exist while hidden, and a hidden one counts as no chat.
    return window != nullptr && window->IsVisible() ? window->GetChat() : nullptr;
}

void WithChat(const char* what, void (Chat::*step)()) {
    // The chat is looked up at the moment of the click, not when the window opened, so a chat
    // closed in between is not called.
    if (Chat* chat = OpenChat()) {
        (chat->*step)();
        return;
    }
    Log::Get().info("结果窗口: {} (没有打开的聊天)", what);
}

// Ends a level the way the chat does at its end line: the pass records the rating before
// the pass window opens, the fail opens the fail window.
Result FinishLevel(const std::string& args) {
    // Missing words leave empty strings, which the checks on the id and the ending then refuse.
    std::istringstream in(args);
    std::string idText, ending;
    in >> idText >> ending;
    const auto levelId = ParseInt(idText);
    if (!levelId) return "finish-level wants a level id, got '" + idText + "'";
    const GroupConfig* level = FindLevel(*levelId);
    if (level == nullptr) return "no level " + idText + " in the level table";
    auto& game = QuistelGame::Interface();
    auto* story = game.GetModel<IStoryModel>();
    if (story == nullptr) return std::string("the game has no story progress yet (enter-game first)");
    const ChatExtendData data = ChatExtendData::From(*level);
    const std::string belong = std::to_string(data.Belong);
    const std::string part = std::to_string(data.Part);
    auto& windows = WindowManager::Instance();

    if (ending == "fail") {
        // The window is opened before SetData because opening is what finds the skip button that
        // SetData may hide. The callbacks are set last, before any click can reach them.
        windows.OpenWindow(WindowType::FailWindow);
        auto* fail = windows.GetWindow<FailWindow>(WindowType::FailWindow);
        if (fail == nullptr) return std::string("the fail window did not open");
        fail->SetData(data.Belong, data.Part);
        fail->AgainEvent = [](int) { WithChat("again", &Chat::AgainEvent); };
        // The two numbers are copied into the callback, since it runs long after this function has
        // returned.
        fail->SkipEvent = [belong = data.Belong, part = data.Part] {
            if (OpenChat() != nullptr) {
                WithChat("skip", &Chat::SkipEvent);
                return;
            }
            // Without a chat the skip is recorded here as the chat would record it.
            auto& container = QuistelGame::Interface();
            container.SendCommand(SetFlowerCommand(std::to_string(belong), std::to_string(part), 1));
            auto* progress = container.GetModel<IStoryModel>();
            auto* player = container.GetSystem<IPlayerBaseSystem>();
            // A missing player counts as flat level 0, which can leave the next chapter locked.
            if (progress != nullptr) progress->AdvanceChapter(belong, part, player != nullptr ? player->GetLevel() : 0);
            Log::Get().info("结果窗口: skip {}-{}", belong, part);
        };
        return std::nullopt;
    }
    // An unknown ending is refused here, before any progress is written.
    if (ending != "eq" && ending != "iq") return "finish-level wants eq, iq or fail, got '" + ending + "'";
    // Has to be asked before the rating is recorded, because afterwards the level counts as passed
    // and the first pass would be missed.
    const bool first = story->IsOnePass(belong, part);
    // EQ is stored as rating 3 and IQ as 4; FlowerPoints makes both worth 2.
    game.SendCommand(SetFlowerCommand(belong, part, ending == "eq" ? 3 : 4));
    // The rating is read back from the record, so the pass window shows what was stored rather
    // than what was sent; 0 stands for no rating.
    const int* rating = story->GetOneChapterDict(belong).PassPart.find(part);
    windows.OpenWindow(WindowType::PassWindow);
    auto* pass = windows.GetWindow<PassWindow>(WindowType::PassWindow);
    if (pass == nullptr) return std::string("the pass window did not open");
    pass->SetData(data, first, rating != nullptr ? *rating : 0);
    pass->NextLevelEvent = [] { WithChat("next", &Chat::NextEvent); };
    pass->AgainEventDelegate = [](bool) { WithChat("again", &Chat::AgainEvent); };
    return std::nullopt;
}

Result ExpectRating(const std::string& args) {
    std::istringstream in(args);
    std::string idText, valueText;
    in >> idText >> valueText;
    const auto levelId = ParseInt(idText);
    const auto expected = ParseInt(valueText);
    if (!levelId || !expected) return "expect-rating wants a level id and a rating, got '" + args + "'";
    const GroupConfig* level = FindLevel(*levelId);
    if (level == nullptr) return "no level " + idText + " in the level table";
    auto* story = QuistelGame::Interface().GetModel<IStoryModel>();
    if (story == nullptr) return std::string("the game has no story progress yet");
    // Uses find on the chapter map because GetOneChapterDict would create a missing record, and a
    // check must not change progress. A chapter or level without a record counts as 0, so
    // expecting 0 passes for a level that was not played.
    const auto* record = story->Chapter().find(std::to_string(level->Belong));
    const int* rating = record != nullptr ? record->PassPart.find(std::to_string(level->Part)) : nullptr;
    const int found = rating != nullptr ? *rating : 0;
    if (found != *expected)
        return "level " + idText + " is rated " + std::to_string(found) + ", expected " + valueText;
    return std::nullopt;
}

Result ExpectGoods(const std::string& args) {
    std::istringstream in(args);
    std::string idText, countText;
    in >> idText >> countText;
    const auto itemId = ParseInt(idText);
    const auto expected = ParseInt(countText);
    if (!itemId || !expected) return "expect-goods wants an item id and a count, got '" + args + "'";
    auto& game = QuistelGame::Interface();
    int found = 0;
    // This id is answered from the player's money; other ids are counted in the bag.
    if (*itemId == 10000) {
        auto* player = game.GetSystem<IPlayerBaseSystem>();
        if (player == nullptr) return std::string("the game has no player yet");
        found = player->GetMoney();
    } else {
        auto* bag = game.GetSystem<IBagSystem>();
        if (bag == nullptr) return std::string("the game has no bag yet");
        found = bag->GetGoodsCount(*itemId);
    }
    if (found != *expected) return "item " + idText + " counts " + std::to_string(found) + ", expected " + countText;
    return std::nullopt;
}

}  // namespace

// Has to run before a script uses these commands or either window is opened.
void RegisterOutcomeWindows() {
    WindowFactory::Register(WindowType::PassWindow, [] { return std::make_shared<PassWindow>(); });
    WindowFactory::Register(WindowType::FailWindow, [] { return std::make_shared<FailWindow>(); });
    PlayScript::RegisterCommand("finish-level", FinishLevel);
    PlayScript::RegisterCommand("expect-rating", ExpectRating);
    PlayScript::RegisterCommand("expect-goods", ExpectGoods);
    PlayScript::RegisterCommand("show-eqiq", [](const std::string& args) -> Result {
        std::istringstream in(args);
        std::string iconText, number;
        in >> iconText >> number;
        const auto icon = ParseInt(iconText);
        if (!icon) return "show-eqiq wants an icon (1 EQ, 2 IQ, 3 stamina) and a number, got '" + args + "'";
        // The root is set up before its notice station is asked for, so the command also works in
        // a script that has opened no window yet.
        UIRoot::Init();
        if (EQIQWindow::Show(UIRoot::GetNoticeStation(), *icon, number) == nullptr)
            return std::string("the pop-up template is missing");
        return std::nullopt;
    });
    PlayScript::RegisterCommand("repeat-ad-reward", [](const std::string&) -> Result {
        // Lets a script replay a reward, the case the fail window's token absorbs: after the first
        // reward the token is false and the repeat returns early.
        AdNetwork::Get().RepeatLastReward();
        return std::nullopt;
    });
}

}  // namespace quistel
