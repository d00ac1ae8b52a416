/*
 * Holds the fixed description of each window as compile-time data: its template, animation, audio
 * flags, layer and own type. Three small helpers fill in the common values so that a row spells
 * out only what differs. WindowManager walks the rows through Entries to build and configure its
 * windows, while Find looks up a single row by key.
 */
#include "ui/WindowTable.h"

#include <array>

namespace quistel {

namespace {

using W = WindowType;
using A = AnimType;
constexpr auto kWork = WindowLayer::WorkStation;
constexpr auto kNotice = WindowLayer::NoticeStation;
// Both Row and Loud end up with this scene, so PreLoadWindow and HideAllWindow called for Lobby
// cover the windows whose scene type follows the table.
constexpr auto kLobby = ScenesType::Lobby;

// The full form, which the other two helpers call. It is needed directly when a window's own type
// differs from its key, as for ShareImgWin, or when a resident window needs audio flags other than
// Close.
constexpr WindowEntry Row(W key, const char* className, const char* resName, bool resident, A anim,
                          OpenAudio open, CloseAudio close, WindowLayer layer, W selfType) {
    return WindowEntry{key,  className, resName, resident, anim,
                       open, close,     layer,   selfType, kLobby};
}

// The short form: both audio flags are Close and the own type equals the key. The layer is the
// work station unless the row names another, as TipsWindow does.
constexpr WindowEntry Row(W key, const char* className, const char* resName, bool resident, A anim,
                          WindowLayer layer = kWork) {
    return Row(key, className, resName, resident, anim, OpenAudio::Close, CloseAudio::Close, layer,
               key);
}

// For windows with the open flag set; they are non-resident and sit on the work station, and the
// row chooses only the close flag.
constexpr WindowEntry Loud(W key, const char* className, const char* resName, A anim,
                           CloseAudio close) {
    return Row(key, className, resName, false, anim, OpenAudio::Open, close, kWork, key);
}

// Row order is the order in which windows are made and walked, and it differs from the
// enumeration: JobWindow is number 14 but stands at index 9, and ChapterWindow is number 9 but
// stands at index 20. Never index this array by type. Too many rows fail to compile, but a missing
// one leaves a zeroed entry at the end, with the key of LobbyWindow and null names, so a new type
// needs its row here as well. The class and template strings may differ from the type's name:
// JobWindow has "JobWindows" and "JobPage".
constexpr std::array<WindowEntry, kWindowTypeCount> kTable = {
    Row(W::LobbyWindow, "LobbyWindow", "LobbyWindow", false, A::None),
    Loud(W::NpcCollectionWindow, "NpcCollectionWindow", "NpcCollectionWindow", A::CutScreen,
         CloseAudio::Open),
    Row(W::NpcDetailWindow, "NpcDetailWindow", "NpcDetailWindow", false, A::Scale),
    Row(W::NpcUnlockWindow, "NpcUnlockWindow", "NpcUnlockWindow", true, A::Scale),
    Loud(W::SpecialFurnitureCollectionWindow, "SpecialFurnitureCollectionWindow",
         "SpecialFurnitureCollectionWindow", A::CutScreen, CloseAudio::Open),
    Row(W::SpecialFurnitureDetailWindow, "SpecialFurnitureDetailWindow",
        "SpecialFurnitureDetailWindow", false, A::Scale),
    Row(W::SpecialFurnitureUnlockWindow, "SpecialFurnitureUnlockWindow",
        "SpecialFurnitureUnlockWindow", true, A::Scale),
    Row(W::SmallFurnitureCollectionWindow, "SmallFurnitureCollectionWindow",
        "SmallFurnitureCollectionWindow", false, A::Scale),
    Row(W::SmallFurnitureDetailWindow, "SmallFurnitureDetailWindow", "SmallFurnitureDetailWindow",
        false, A::Scale),
    Loud(W::JobWindow, "JobWindows", "JobPage", A::CutScreen, CloseAudio::Open),
    Row(W::JobEvtWindow, "JobEvtWindow", "JobEvtWin", false, A::Scale),
    Row(W::JobOffLineWindow, "JobOffLineWindow", "OffLineWin", false, A::Scale),
    Row(W::NormalTskWindow, "NormalTskWin", "NormalTaskWin", false, A::Scale),
    Row(W::MainTskWindow, "MainTskWindows", "MainTaskPage", false, A::CutScreen),
    Row(W::ShareImgWin, "ShareImgWin", "ShareImgWin", true, A::Scale, OpenAudio::Close,
        CloseAudio::Close, kNotice, W::TipsWindow),
    Loud(W::LoginUIWin, "LoginUIWin", "LoginUI", A::None, CloseAudio::Open),
    Row(W::JoinUsWin, "JoinUsWin", "JoinUsWin", false, A::Scale),
    Row(W::ChooseWayWin, "ChooseWayWin", "ChooseWayWin", false, A::None),
    Row(W::EnterGameWin, "EnterGameWin", "EnterGameWin", false, A::Scale),
    Row(W::RealNameWin, "RealNameWin", "RealNameWin", false, A::Scale),
    Loud(W::ChapterWindow, "ChapterWindow", "ChapterWindow", A::CutScreen, CloseAudio::Open),
    Loud(W::LevelWindow, "LevelWindow", "LevelWindow", A::CutScreen, CloseAudio::Close),
    Loud(W::ChatWindow, "ChatWindow", "ChatWindow", A::CutScreen, CloseAudio::Close),
    Row(W::FailWindow, "FailWindow", "FailWindow", false, A::Scale),
    Row(W::PassWindow, "PassWindow", "PassWindow", false, A::None),
    Row(W::WatchAdWindow, "WatchAdWindow", "WatchAdWindow", true, A::Scale),
    Row(W::TipsWindow, "TipsWindow", "TipsWindow", false, A::Scale, kNotice),
    Row(W::SettingWindow, "SettingWindow", "SettingWindow", false, A::Scale),
    Row(W::ExchangeWindow, "ExchangeWindow", "ExchangeWindow", false, A::Scale),
    Row(W::HangWindow, "HangWindow", "HangWindow", true, A::Scale),
    Row(W::SaveConflictWin, "SaveConflictWin", "SaveConflictWin", false, A::Scale),
};

}  // namespace

// The span views a constant with static lifetime, so it and the row pointers from Find stay valid
// for the whole run.
std::span<const WindowEntry> WindowTable::Entries() {
    return kTable;
}

const WindowEntry* WindowTable::Find(WindowType key) {
    // Compares keys rather than own types, so TipsWindow gives its own row and not the earlier
    // ShareImgWin row.
    for (const auto& entry : kTable)
        if (entry.key == key) return &entry;
    return nullptr;
}

}  // namespace quistel
