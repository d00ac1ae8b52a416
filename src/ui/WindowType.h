/*
 * Numbers the windows and converts between those numbers and their names. The enumeration, the
 * count and the name list depend on each other: a name's index is its window's number, and both
 * conversions rely on that.
 */
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quistel {

// Every window of the game, by the number the window table gives it.
enum class WindowType {
    // The values run from 0 without gaps because they serve as indexes into the name list.
    LobbyWindow = 0,
    NpcCollectionWindow = 1,
    NpcDetailWindow = 2,
    NpcUnlockWindow = 3,
    SpecialFurnitureCollectionWindow = 4,
    SpecialFurnitureDetailWindow = 5,
    SpecialFurnitureUnlockWindow = 6,
    SmallFurnitureCollectionWindow = 7,
    SmallFurnitureDetailWindow = 8,
    ChapterWindow = 9,
    LevelWindow = 10,
    ChatWindow = 11,
    FailWindow = 12,
    PassWindow = 13,
    JobWindow = 14,
    JobEvtWindow = 15,
    JobOffLineWindow = 16,
    NormalTskWindow = 17,
    MainTskWindow = 18,
    WatchAdWindow = 19,
    TipsWindow = 20,
    SettingWindow = 21,
    ExchangeWindow = 22,
    HangWindow = 23,
    ShareImgWin = 24,
    LoginUIWin = 25,
    JoinUsWin = 26,
    ChooseWayWin = 27,
    EnterGameWin = 28,
    RealNameWin = 29,
    SaveConflictWin = 30,
};

// One more than the last value, 30. It also sizes the window table, so a new window means changing
// the enumeration, this count, the name list and the table together.
inline constexpr int kWindowTypeCount = 31;

namespace detail {
// Must follow the numbers, not the table's row order. A name in the wrong place would make scripts
// open a different window without any compile error.
inline constexpr std::array<std::string_view, kWindowTypeCount> kWindowTypeNames = {
    "LobbyWindow",
    "NpcCollectionWindow",
    "NpcDetailWindow",
    "NpcUnlockWindow",
    "SpecialFurnitureCollectionWindow",
    "SpecialFurnitureDetailWindow",
    "SpecialFurnitureUnlockWindow",
    "SmallFurnitureCollectionWindow",
    "SmallFurnitureDetailWindow",
    "ChapterWindow",
    "LevelWindow",
    "ChatWindow",
    "FailWindow",
    "PassWindow",
    "JobWindow",
    "JobEvtWindow",
    "JobOffLineWindow",
    "NormalTskWindow",
    "MainTskWindow",
    "WatchAdWindow",
    "TipsWindow",
    "SettingWindow",
    "ExchangeWindow",
    "HangWindow",
    "ShareImgWin",
    "LoginUIWin",
    "JoinUsWin",
    "ChooseWayWin",
    "EnterGameWin",
    "RealNameWin",
    "SaveConflictWin",
};
}  // namespace detail

// The type's name as the code spells it; a value outside the enumeration gives its number.
inline std::string WindowTypeName(WindowType type) {
    const int value = static_cast<int>(type);
    // Checked before the cast to an unsigned index, where a negative value would become huge. So
    // 14 gives "JobWindow" and 31 gives "31".
    if (value < 0 || value >= kWindowTypeCount) return std::to_string(value);
    return std::string(detail::kWindowTypeNames[static_cast<std::size_t>(value)]);
}

// Case matters, and the number text that WindowTypeName gives for an unknown value is not accepted
// back.
inline std::optional<WindowType> WindowTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < detail::kWindowTypeNames.size(); ++i)
        if (detail::kWindowTypeNames[i] == name) return static_cast<WindowType>(i);
    return std::nullopt;
}

}  // namespace quistel
