#pragma once

#include <functional>
#include <optional>
#include <string>

#include "save/CloudSaveSwitch.h"

namespace quistel {

class IPlayerBaseModel;
class IPlayerBaseSystem;
class IReadOnlyGlobalConfigModel;

// The tuning constants of the game. Integer members are overwritten at lobby set-up by the
// global-constant rows whose key has the member's name.
class TheGameUtils {
public:
    static inline int Work_Rate = 0;
    static inline int Random_Event_Rate = 0;
    static inline int Max_Event_Limit = 0;
    static inline int Daily_Event_Limit = 0;
    static inline int Work_Offline_Max_Limit = 0;
    static inline int Work_Offline_Min_Limit = 0;
    static inline int Max_Vitality = 0;
    static inline int Vitality_Recover_Rate = 0;
    static inline int MIN_OFFLINE_GAP = 600;
    static inline int MAX_OFFLINE_GAP = 28800;
    static inline int HourToSec = 3600;
    static inline int UI_LAYER_NUM = 5;
    static inline int CHILD_GAME_TIME_LIMIT = 3600;
    static inline int MAX_BUY_STREN_TIME = 3;
    static inline int ADD_STREN_NUM = 6;
    static inline int Theatre_Reward = 0;
    static inline int Event_Open_Level = 0;
    static inline int Fast_Offline_Open_Level = 0;
    // Kept by the cloud save switch, which reads it below the game's constants.
    static inline int& IS_CLOUD_ARCHIVE = CloudSaveSwitch::TableSwitch;

    static inline std::string SCREEN_SHOT_URL;
    static inline std::string TIP_WIN_NAME = "提示";
    static inline std::string MAX_TXT = "Max";

    // The documents on the document host (setting "/docs/host"), filled by init.
    static inline std::string USER_AGREEMENT_URL;
    static inline std::string GAME_PRIVACY_URL;
    static inline std::string CHILD_PRIVACY_PROTECTION;
    static inline std::string THIRDPARTY_INFO_SHARING;

    static inline IPlayerBaseModel* PBM = nullptr;
    static inline IPlayerBaseSystem* PBS = nullptr;
    static inline IReadOnlyGlobalConfigModel* mReadOnlyGlobalConfigModel = nullptr;

    // A picture by resource group and name.
    struct Picture {
        std::string group;
        std::string name;
        bool operator==(const Picture&) const = default;
    };

    // The scene singletons made at lobby set-up before the second clock, in this order. Each
    // service registers how it is made; one not registered is skipped.
    enum class LobbySingleton { Job = 0, Task = 1, RedPoint = 2 };
    static void SetLobbySingletonMaker(LobbySingleton which, std::function<void()> make);

    // Lobby set-up, once the player has entered: the global constants, the screenshot and
    // document addresses, then the scene singletons in their order and the stamina's start.
    static void init();

    // The integer member of that name, or nullptr: how a global-constant row finds its member.
    static int* IntMember(const std::string& name);
    // Applies the global constants, in table order; rows that name no member are skipped.
    static void ApplyGlobalConsts(IReadOnlyGlobalConfigModel& model);
    // Puts every member back to its built-in value (a new run, or a test).
    static void ResetToDefaults();

    // Whether a day has changed since the last exit time: a day or more has passed, or the
    // day of the month differs. A missing or unreadable exit time counts as 1970.
    static bool JumpDay(IPlayerBaseSystem& mPlayerBaseSystem);
    // The same for the stored player system; a day change when there is none.
    static bool GetJumpDay();

    // The reward icon of an item: fragments from "suipian", decorations from "xiaowujian",
    // gold the common coin; nothing for anything else or an item the table does not know.
    static std::optional<Picture> GetIconHtfxSpriteById(int id);
};

}  // namespace quistel
