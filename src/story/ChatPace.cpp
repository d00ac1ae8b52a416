#include "story/ChatPace.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/Utf8.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

namespace quistel {

namespace {

constexpr ChatPace::Speed kSpeeds[] = {ChatPace::Speed::Slow, ChatPace::Speed::Normal,
                                       ChatPace::Speed::Fast};

bool IsBlank(char32_t cp) {
    return cp == U' ' || cp == U'\t' || cp == U'\r' || cp == U'\n' || cp == U'\u3000';
}

}  // namespace

double ChatPace::Factor(Speed speed) {
    switch (speed) {
        case Speed::Slow:
            return 1.5;
        case Speed::Fast:
            return 0.6;
        case Speed::Normal:
            break;
    }
    return 1.0;
}

double ChatPace::SecondsToRead(std::string_view text, Speed speed) {
    const auto cps = Utf8::Decode(text);
    const auto characters =
        std::count_if(cps.begin(), cps.end(), [](char32_t cp) { return !IsBlank(cp); });
    const double seconds = kBaseSeconds + kSecondsPerCharacter * static_cast<double>(characters);
    return std::clamp(seconds, kMinSeconds, kMaxSeconds) * Factor(speed);
}

ChatPace::Speed ChatPace::Next(Speed speed) {
    switch (speed) {
        case Speed::Slow:
            return Speed::Normal;
        case Speed::Normal:
            return Speed::Fast;
        case Speed::Fast:
            break;
    }
    return Speed::Slow;
}

const char* ChatPace::Label(Speed speed) {
    switch (speed) {
        case Speed::Slow:
            return "慢速";
        case Speed::Fast:
            return "快速";
        case Speed::Normal:
            break;
    }
    return "正常";
}

const char* ChatPace::Name(Speed speed) {
    switch (speed) {
        case Speed::Slow:
            return "slow";
        case Speed::Fast:
            return "fast";
        case Speed::Normal:
            break;
    }
    return "normal";
}

ChatPace::Speed ChatPace::Stored() {
    auto& preferences = Preferences::Get();
    if (!preferences.HasKey(kPreferenceKey)) return Speed::Normal;
    const std::optional<std::string> name = preferences.FindString(kPreferenceKey);
    for (Speed speed : kSpeeds)
        if (name && *name == Name(speed)) return speed;
    Log::Get().warn("偏好设置{}的值不是slow、normal或fast，聊天按正常速度播放", kPreferenceKey);
    return Speed::Normal;
}

void ChatPace::Store(Speed speed) {
    if (!Preferences::Get().SetString(kPreferenceKey, Name(speed)))
        Log::Get().warn("聊天速度{}未能写入偏好设置，只在本次运行有效", Name(speed));
}

}  // namespace quistel
