/*
 * Provides delayed calls built on tweens and random draws from a replaceable source. Draws pass
 * through RandomUnit, so an installed source also governs the weighted pick.
 */
#include "engine/SomeUtils.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include "engine/Engine.h"
#include "engine/TweenManager.h"

namespace quistel {

namespace {

// A function-local static is built on first use, so it is ready even during static initialisation.
std::function<float()>& Source() {
    static std::function<float()> source;
    return source;
}

float DefaultDraw() {
    static std::mt19937 engine{std::random_device{}()};
    // Whole steps over [0, 2^24] reach both ends, which a real-valued distribution does not.
    constexpr std::uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<std::uint32_t> steps(0, kSteps);
    // A float holds every integer up to 2^24 exactly, so the division loses nothing.
    return static_cast<float>(steps(engine)) / static_cast<float>(kSteps);
}

}  // namespace

TweenHandle SomeUtils::WaitOneFrame(std::function<void()> call, Node* owner) {
    return WaitSecFun(std::move(call), static_cast<float>(kOneFrameWait), owner);
}

TweenHandle SomeUtils::WaitSecFun(std::function<void()> call, float sec, Node* owner) {
    // A negative wait is treated as zero.
    auto handle = Engine::Get().Service<TweenManager>().Value(0, 1, std::max(0.0f, sec), nullptr, owner);
    handle.SetEase(Ease::Linear).OnComplete(std::move(call));
    return handle;
}

int SomeUtils::GetRandomId(const OrderedMap<int, float>& randomDic, float r) {
    for (const auto& [id, cumulative] : randomDic)
        if (cumulative > r) return id;
    return 0;
}

int SomeUtils::GetRandomId(const OrderedMap<int, float>& randomDic) { return GetRandomId(randomDic, RandomUnit()); }

float SomeUtils::RandomUnit() {
    auto& source = Source();
    // Clamping holds an installed source to the promised range too.
    return std::clamp(source ? source() : DefaultDraw(), 0.0f, 1.0f);
}

void SomeUtils::SetRandomSource(std::function<float()> source) { Source() = std::move(source); }

}  // namespace quistel
