/*
 * Works out how long the chat waits after a row and keeps the player's speed between runs. The
 * table kSpeeds drives all of it: the wait's factor, the control's label, the stored name and the
 * order of the speeds come from its rows. Store writes the name that Stored later looks up in the
 * same table, so renaming a row makes an already saved choice fall back to normal.
 */
#include "story/ChatPace.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "engine/Utf8.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

namespace quistel {

namespace {

// Each speed with what the preferences file writes, what the control shows and how it scales
// the waits, in the order a tap on the control moves through them from normal.
struct SpeedInfo {
    ChatPace::Speed speed;
    const char* name;
    const char* label;
    double factor;
};
constexpr SpeedInfo kSpeeds[] = {
    {ChatPace::Speed::Normal, "normal", "正常", 1.0},
    {ChatPace::Speed::Fast, "fast", "快速", 0.6},
    {ChatPace::Speed::Slow, "slow", "慢速", 1.5},
};

// Searches by value because the enum's order (slow, normal, fast) is not the table's order. A
// speed without a row gets the first one, normal.
const SpeedInfo& Info(ChatPace::Speed speed) {
    for (const SpeedInfo& info : kSpeeds)
        if (info.speed == speed) return info;
    return kSpeeds[0];
}

bool IsBlank(char32_t cp) {
    return cp == U' ' || cp == U'\t' || cp == U'\r' || cp == U'\n' || cp == U'\u3000';
}

}  // namespace

double ChatPace::Factor(Speed speed) {
    return Info(speed).factor;
}

double ChatPace::SecondsToRead(std::string_view text, Speed speed) {
    const auto cps = Utf8::Decode(text);
    const auto characters =
        std::count_if(cps.begin(), cps.end(), [](char32_t cp) { return !IsBlank(cp); });
    const double seconds = kBaseSeconds + kSecondsPerCharacter * static_cast<double>(characters);
    // Clamped before scaling, so the speed moves the limits too: 40 characters at slow give 0.3 +
    // 2.8 = 3.1, cut to 2.5, then 3.75 seconds.
    return std::clamp(seconds, kMinSeconds, kMaxSeconds) * Factor(speed);
}

ChatPace::Speed ChatPace::Next(Speed speed) {
    const std::size_t count = std::size(kSpeeds);
    // The remainder closes the circle: slow is at index 2, and (2 + 1) % 3 is 0, normal again.
    for (std::size_t i = 0; i < count; ++i)
        if (kSpeeds[i].speed == speed) return kSpeeds[(i + 1) % count].speed;
    return Speed::Normal;
}

const char* ChatPace::Label(Speed speed) {
    return Info(speed).label;
}

const char* ChatPace::Name(Speed speed) {
    return Info(speed).name;
}

ChatPace::Speed ChatPace::Stored() {
    auto& preferences = Preferences::Get();
    if (!preferences.HasKey(kPreferenceKey)) return Speed::Normal;
    const std::optional<std::string> name = preferences.FindString(kPreferenceKey);
    for (const SpeedInfo& info : kSpeeds)
        if (name && *name == info.name) return info.speed;
    Log::Get().warn("偏好设置{}的值不是slow、normal或fast，聊天按正常速度播放", kPreferenceKey);
    return Speed::Normal;
}

void ChatPace::Store(Speed speed) {
    if (!Preferences::Get().SetString(kPreferenceKey, Name(speed)))
        Log::Get().warn("聊天速度{}未能写入偏好设置，只在本次运行有效", Name(speed));
}

}  // namespace quistel
