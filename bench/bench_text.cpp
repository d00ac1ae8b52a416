// Fitting text into a box with the real font: what a label costs when its text changes, from
// a chat line to a text far larger than any box (which must stay linear, not quadratic).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/sdl/FontCache.h"
#include "engine/sdl/TtfTextMeasurer.h"
#include "engine/widgets/LineBreaker.h"
#include "engine/widgets/TextFitter.h"

namespace {

using namespace quistel;

const TtfTextMeasurer& Measurer() {
    static TtfTextMeasurer measurer(std::make_shared<FontCache>());
    return measurer;
}

std::string Repeated(int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += "小雅：“你今天怎么又迟到了？”我笑了笑，说：Good idea。";
    return text;
}

void BM_FitChatLine(benchmark::State& state) {
    const std::string text = Repeated(2);
    TextFitter::Style style;
    style.line = {30, false, true};
    for (auto _ : state)
        benchmark::DoNotOptimize(TextFitter::Fit(text, {424, 400}, style, Measurer()));
}
BENCHMARK(BM_FitChatLine);

// The whole text broken, as a content-size fitter measures it: grows with the text.
void BM_BreakHugeText(benchmark::State& state) {
    const std::string text = Repeated(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(LineBreaker::Break(text, 424, {30}, Measurer()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BreakHugeText)->RangeMultiplier(4)->Range(16, 4096)->Complexity();

// Fitting a huge text into a small box looks at what the box can show, not at all of it.
void BM_FitHugeText(benchmark::State& state) {
    const std::string text = Repeated(static_cast<int>(state.range(0)));
    TextFitter::Style style;
    style.line = {30};
    style.fit = static_cast<TextFit>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(TextFitter::Fit(text, {424, 200}, style, Measurer()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FitHugeText)->ArgsProduct({{16, 256, 4096}, {0, 1, 2}})->ArgNames({"repeats", "fit"});

// Texts no one writes but a broken table or a paste can bring: thousands of accents on one
// letter, a run of spaces far longer than a line, a line of nothing but new lines. Each costs
// about what a text of its length does, not a measurement per character of it.
void BM_FitOddText(benchmark::State& state) {
    std::string text;
    const int repeats = static_cast<int>(state.range(1));
    switch (state.range(0)) {
        case 0:
            text = "a";
            for (int i = 0; i < repeats; ++i) text += "\u0301";
            break;
        case 1:
            text = "a" + std::string(static_cast<std::size_t>(repeats), ' ') + "b";
            break;
        default:
            text = std::string(static_cast<std::size_t>(repeats), '\n');
            break;
    }
    TextFitter::Style style;
    style.line = {30};
    for (auto _ : state)
        benchmark::DoNotOptimize(TextFitter::Fit(text, {424, 200}, style, Measurer()));
}
BENCHMARK(BM_FitOddText)->ArgsProduct({{0, 1, 2}, {1000, 100000}})->ArgNames({"kind", "repeats"});

}  // namespace
