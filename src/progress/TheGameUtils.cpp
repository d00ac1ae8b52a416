/*
 * Fills the game's tunable constants and brings up the lobby's singletons. A table ties each
 * integer constant's name to its address, which lets global-constant rows be applied by key and
 * built-in values be restored. init applies the rows first because the stamina set-up copies its
 * cap and period from them, then builds the document addresses, then creates the singletons once.
 * The day-change test and the item icon lookup stand apart from that path.
 */
#include "progress/TheGameUtils.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "ads/RewardedAdController.h"
#include "config/IReadOnlyGlobalConfigModel.h"
#include "config/LoadingChapterConf.h"
#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "progress/AllSgltSc.h"
#include "progress/StrengthGOSc.h"

namespace quistel {

namespace {

// builtIn repeats the initial value given at the member's declaration, so the two must be changed
// together.
struct IntMemberEntry {
    const char* name;
    int* member;
    int builtIn;
};

// A constant left out of this table can be neither set by a configuration row nor reset. The entry
// for IS_CLOUD_ARCHIVE takes the address of a reference, so it writes straight to
// CloudSaveSwitch::TableSwitch.
IntMemberEntry* Members(int& count) {
    static IntMemberEntry members[] = {
        {"Work_Rate", &TheGameUtils::Work_Rate, 0},
        {"Random_Event_Rate", &TheGameUtils::Random_Event_Rate, 0},
        {"Max_Event_Limit", &TheGameUtils::Max_Event_Limit, 0},
        {"Daily_Event_Limit", &TheGameUtils::Daily_Event_Limit, 0},
        {"Work_Offline_Max_Limit", &TheGameUtils::Work_Offline_Max_Limit, 0},
        {"Work_Offline_Min_Limit", &TheGameUtils::Work_Offline_Min_Limit, 0},
        {"Max_Vitality", &TheGameUtils::Max_Vitality, 0},
        {"Vitality_Recover_Rate", &TheGameUtils::Vitality_Recover_Rate, 0},
        {"MIN_OFFLINE_GAP", &TheGameUtils::MIN_OFFLINE_GAP, 600},
        {"MAX_OFFLINE_GAP", &TheGameUtils::MAX_OFFLINE_GAP, 28800},
        {"HourToSec", &TheGameUtils::HourToSec, 3600},
        {"UI_LAYER_NUM", &TheGameUtils::UI_LAYER_NUM, 5},
        {"CHILD_GAME_TIME_LIMIT", &TheGameUtils::CHILD_GAME_TIME_LIMIT, 3600},
        {"MAX_BUY_STREN_TIME", &TheGameUtils::MAX_BUY_STREN_TIME, 3},
        {"ADD_STREN_NUM", &TheGameUtils::ADD_STREN_NUM, 6},
        {"Theatre_Reward", &TheGameUtils::Theatre_Reward, 0},
        {"Event_Open_Level", &TheGameUtils::Event_Open_Level, 0},
        {"Fast_Offline_Open_Level", &TheGameUtils::Fast_Offline_Open_Level, 0},
        {"IS_CLOUD_ARCHIVE", &TheGameUtils::IS_CLOUD_ARCHIVE, 1},
    };
    count = static_cast<int>(sizeof(members) / sizeof(members[0]));
    return members;
}

// Must cover the LobbySingleton values, which are used as array indexes: 0 to 2 need 3 slots.
constexpr std::size_t kLobbySingletons = 3;

// A local static is built on first use, so a service can register its maker however early it does
// so.
std::array<std::function<void()>, kLobbySingletons>& LobbySingletonMakers() {
    static std::array<std::function<void()>, kLobbySingletons> makers;
    return makers;
}

}  // namespace

// A later registration for the same slot replaces the earlier one, and it has an effect only
// before init has walked the makers.
void TheGameUtils::SetLobbySingletonMaker(LobbySingleton which, std::function<void()> make) {
    LobbySingletonMakers()[static_cast<std::size_t>(which)] = std::move(make);
}

void TheGameUtils::init() {
    // The model is looked up once and kept; without a game the constants stay as they are.
    if (mReadOnlyGlobalConfigModel == nullptr && QuistelGame::Exists())
        mReadOnlyGlobalConfigModel = QuistelGame::Interface().GetModel<IReadOnlyGlobalConfigModel>();
    if (mReadOnlyGlobalConfigModel != nullptr) ApplyGlobalConsts(*mReadOnlyGlobalConfigModel);
    const auto& env = AppEnvironment::Get();
    SCREEN_SHOT_URL = (env.dataDir / "screenshot.png").string();
    const std::string docs = env.settings.GetString("/docs/host");
    USER_AGREEMENT_URL = docs + "/user-agreement.html";
    GAME_PRIVACY_URL = docs + "/docs/quistel-privacy.html";
    CHILD_PRIVACY_PROTECTION = docs + "/docs/quistel_children.html";
    THIRDPARTY_INFO_SHARING = docs + "/docs/quistel_third_android.html";
    // Once per run: the second clock exists from the first set-up on.
    if (AllSgltSc::HasInstance()) return;
    // Job, task and red-dot services first, then the clock, the videos and stamina; each
    // one's own start runs on the next frame, after the lobby window has opened.
    for (const auto& make : LobbySingletonMakers())
        if (make) make();
    AllSgltSc::Instance();
    RewardedAdController::Instance();
    StrengthGOSc::Instance().initOnce();
}

int* TheGameUtils::IntMember(const std::string& name) {
    int count = 0;
    auto* members = Members(count);
    for (int i = 0; i < count; ++i)
        if (name == members[i].name) return members[i].member;
    return nullptr;
}

void TheGameUtils::ApplyGlobalConsts(IReadOnlyGlobalConfigModel& model) {
    // Where two rows have the same key, the later one wins.
    for (const auto& [row, record] : model.GetGlobalConstDict()) {
        if (!record) continue;
        if (int* member = IntMember(record->STR_key)) *member = record->Value;
    }
}

void TheGameUtils::ResetToDefaults() {
    int count = 0;
    auto* members = Members(count);
    for (int i = 0; i < count; ++i) *members[i].member = members[i].builtIn;
    SCREEN_SHOT_URL.clear();
    TIP_WIN_NAME = "提示";
    MAX_TXT = "Max";
    USER_AGREEMENT_URL.clear();
    GAME_PRIVACY_URL.clear();
    CHILD_PRIVACY_PROTECTION.clear();
    THIRDPARTY_INFO_SHARING.clear();
    // The stored pointers are dropped as well, so the next init looks the configuration model up
    // again. Registered lobby makers and singletons already made are left alone.
    PBM = nullptr;
    PBS = nullptr;
    mReadOnlyGlobalConfigModel = nullptr;
}

bool TheGameUtils::JumpDay(IPlayerBaseSystem& mPlayerBaseSystem) {
    const std::string text = mPlayerBaseSystem.GetLastTime();
    std::int64_t last = 0;
    if (!text.empty()) {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), last);
        if (ec != std::errc() || end != text.data() + text.size()) {
            Log::Get().warn("上次退出时间无法读取: \"{}\"，按 0 处理", text);
            // Parsing "123x" has already put 123 into last before the leftover is noticed, so it
            // has to be set back.
            last = 0;
        }
    }
    const Clock& clock = *AppEnvironment::Get().clock;
    const std::int64_t now = clock.UnixSeconds();
    // The elapsed time catches what the day number alone would miss, such as 5 March to 5 April.
    // The local day then catches short gaps over midnight: 23:50 to 00:10 is only 20 minutes but a
    // new day. A clock set back gives a negative difference, and the day number alone decides.
    if (now - last >= 86400) return true;
    return clock.ToLocal(last).day != clock.ToLocal(now).day;
}

bool TheGameUtils::GetJumpDay() {
    if (PBS == nullptr) return true;
    return JumpDay(*PBS);
}

// An unknown id gets type 0, so item is read only when a record was found. The type is tested
// before the gold id: if the table gives gold one of the types 1 to 3, its own icon is used, not
// the common coin.
std::optional<TheGameUtils::Picture> TheGameUtils::GetIconHtfxSpriteById(int id) {
    constexpr int kGold = 10000;
    const auto& items = LoadingChapterConf::Instance().ItemConfigDictById;
    const auto* found = items.find(id);
    const ItemConfig* item = found != nullptr ? found->get() : nullptr;
    const int type = item != nullptr ? item->Type : 0;
    if (type == 2 || type == 3) return Picture{"suipian", item->Icon};
    if (type == 1) return Picture{"xiaowujian", item->Icon};
    if (id == kGold) return Picture{"common", "common_icon3"};
    return std::nullopt;
}

}  // namespace quistel
