/*
 * Makes the chat window known to the factory and gives play scripts commands to start a level and
 * to check the chat's rows. Each command takes its arguments as one string and returns a Failure:
 * nothing on success, otherwise the reason as text. The checks reach the rows through the visible
 * window's Chat and its scroller controller, and change nothing. Starting a level goes through
 * ChatWindow::StartLevel, so a script spends stamina as a player does.
 */
#include "story/ChatWindows.h"

#include <fmt/format.h>

#include <charconv>
#include <memory>
#include <optional>
#include <string>

#include "config/ChatExtendData.h"
#include "config/LoadingChapterConf.h"
#include "story/Chat.h"
#include "story/ChatScrollerController.h"
#include "story/ChatWindow.h"
#include "ui/PlayScript.h"
#include "ui/WindowFactory.h"
#include "ui/WindowManager.h"

namespace quistel {

namespace {

using Failure = std::optional<std::string>;

std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Both tests are needed: ec catches empty text, text that does not begin with a number and
    // overflow, while ptr catches leftovers such as the "x" in "12x".
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// "CHAPTER-LEVEL" ("2-3") or a level's row id ("203").
const GroupConfig* FindLevel(const std::string& id) {
    const auto& conf = LoadingChapterConf::Instance();
    // A dash anywhere selects the chapter form, so "-5" is split into an empty chapter and a 5 and
    // finds nothing, rather than being read as a row id.
    if (const auto dash = id.find('-'); dash != std::string::npos) {
        const auto chapter = ParseInt(id.substr(0, dash));
        const auto part = ParseInt(id.substr(dash + 1));
        if (!chapter || !part) return nullptr;
        const auto* levels = conf.GroupConfigDictById.find(*chapter);
        // Levels count from 1: "2-3" reads index 2 of chapter 2's list. A 0 or a number past the
        // end is refused here, before it becomes an index.
        if (levels == nullptr || *part < 1 || *part > static_cast<int>(levels->size()))
            return nullptr;
        return (*levels)[static_cast<std::size_t>(*part - 1)].get();
    }
    const auto rowId = ParseInt(id);
    if (!rowId) return nullptr;
    // The number is compared with the level's own Id, not with the dictionary's key, so the search
    // goes through the rows.
    for (const auto& [row, level] : conf.GroupConfigDict)
        if (level && level->Id == *rowId) return level.get();
    return nullptr;
}

Chat* OpenChat(std::string& why) {
    auto* window =
        dynamic_cast<ChatWindow*>(WindowManager::Instance().Find(WindowType::ChatWindow));
    // A window that exists but is not visible counts as not open.
    Chat* chat = window != nullptr && window->IsVisible() ? window->GetChat() : nullptr;
    if (chat == nullptr) why = "the chat window is not open";
    return chat;
}

// Starts a level as a tap on its card in the level list does: one stamina point, or the
// watch-ad window when there is none.
Failure StartLevelCommand(const std::string& args) {
    const GroupConfig* level = FindLevel(args);
    if (level == nullptr)
        return fmt::format("expected a level as CHAPTER-LEVEL or its row id, found \"{}\"", args);
    const ChatExtendData data = ChatExtendData::From(*level);
    // Only NoWindow fails the command; a start refused for lack of stamina, or because the chat is
    // already open, still counts as run.
    if (ChatWindow::StartLevel(data) == ChatWindow::StartResult::NoWindow)
        return std::string("expected the chat window to open, found no template for it");
    return std::nullopt;
}

Failure ExpectChatLast(const std::string& args) {
    std::string why;
    Chat* chat = OpenChat(why);
    if (chat == nullptr) return why;
    // One branch is a reference and the other a temporary, so rows binds to a copy that lives
    // until the function returns. A chat without a controller counts as having no rows.
    const auto& rows = chat->chatScrollerController != nullptr
                           ? chat->chatScrollerController->Data()
                           : std::vector<ChatCellData>{};
    if (rows.empty()) return fmt::format("expected the newest chat row \"{}\", found no row", args);
    if (rows.back().SomeText != args)
        return fmt::format("expected the newest chat row \"{}\", found \"{}\"", args,
                           rows.back().SomeText);
    return std::nullopt;
}

const char* KindName(ChatCellData::CellTypes type) {
    switch (type) {
        case ChatCellData::CellTypes::MyText:
            return "my";
        case ChatCellData::CellTypes::OtherText:
            return "other";
        case ChatCellData::CellTypes::Narration:
            return "narration";
        case ChatCellData::CellTypes::Spacer:
            break;
    }
    return "spacer";
}

// "N KIND TEXT": the Nth row (from 1) is the player's ("my"), the character's ("other") or
// narration, and reads TEXT.
Failure ExpectChatRow(const std::string& args) {
    std::string why;
    Chat* chat = OpenChat(why);
    if (chat == nullptr) return why;
    const auto firstSpace = args.find(' ');
    // Only the first two spaces split the arguments, so TEXT may hold spaces itself: "3 my see
    // you" gives 3, "my" and "see you".
    const auto secondSpace =
        firstSpace == std::string::npos ? std::string::npos : args.find(' ', firstSpace + 1);
    // With no space at all substr takes the whole string; the missing second space then leads to
    // the usage message, before the positions are used to cut KIND and TEXT.
    const auto number = ParseInt(args.substr(0, firstSpace));
    if (!number || secondSpace == std::string::npos)
        return fmt::format("expected \"N my|other|narration TEXT\", found \"{}\"", args);
    const std::string kind = args.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    const std::string text = args.substr(secondSpace + 1);
    const auto& rows = chat->chatScrollerController != nullptr
                           ? chat->chatScrollerController->Data()
                           : std::vector<ChatCellData>{};
    if (*number < 1 || *number > static_cast<int>(rows.size()))
        return fmt::format("expected a chat row {}, found {} rows", *number, rows.size());
    const ChatCellData& row = rows[static_cast<std::size_t>(*number - 1)];
    if (kind != KindName(row.CellType) || text != row.SomeText)
        return fmt::format("expected chat row {} to be {} \"{}\", found {} \"{}\"", *number, kind,
                           text, KindName(row.CellType), row.SomeText);
    return std::nullopt;
}

Failure ExpectChatRows(const std::string& args) {
    std::string why;
    Chat* chat = OpenChat(why);
    if (chat == nullptr) return why;
    const auto expected = ParseInt(args);
    if (!expected) return fmt::format("expected a number of rows, found \"{}\"", args);
    // A missing controller counts as 0 rows, so "expect-chat-rows 0" passes then.
    const int found = chat->chatScrollerController != nullptr
                          ? chat->chatScrollerController->GetNumberOfCells()
                          : 0;
    if (found != *expected) return fmt::format("expected {} chat rows, found {}", *expected, found);
    return std::nullopt;
}

}  // namespace

void RegisterChatWindows() {
    WindowFactory::Register(WindowType::ChatWindow, [] { return std::make_shared<ChatWindow>(); });
    PlayScript::RegisterCommand("start-level", StartLevelCommand);
    PlayScript::RegisterCommand("expect-chat-last", ExpectChatLast);
    PlayScript::RegisterCommand("expect-chat-rows", ExpectChatRows);
    PlayScript::RegisterCommand("expect-chat-row", ExpectChatRow);
}

}  // namespace quistel
