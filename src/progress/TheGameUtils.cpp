#include "progress/TheGameUtils.h"

#include <charconv>
#include <cstdint>

#include "config/IReadOnlyGlobalConfigModel.h"
#include "core/IPlayerBaseSystem.h"
#include "platform/AppEnvironment.h"
#include "platform/Log.h"

namespace quistel {

namespace {

struct IntMemberEntry {
    const char* name;
    int* member;
    int builtIn;
};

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

}  // namespace

int* TheGameUtils::IntMember(const std::string& name) {
    int count = 0;
    auto* members = Members(count);
    for (int i = 0; i < count; ++i)
        if (name == members[i].name) return members[i].member;
    return nullptr;
}

void TheGameUtils::ApplyGlobalConsts(IReadOnlyGlobalConfigModel& model) {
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
            last = 0;
        }
    }
    const Clock& clock = *AppEnvironment::Get().clock;
    const std::int64_t now = clock.UnixSeconds();
    if (now - last >= 86400) return true;
    return clock.ToLocal(last).day != clock.ToLocal(now).day;
}

}  // namespace quistel
