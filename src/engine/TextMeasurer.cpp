/*
 * Holds the one measurer that the process measures text with, and the fixed metric that serves
 * until another is installed.
 */
#include "engine/TextMeasurer.h"

#include "engine/Utf8.h"

namespace quistel {

namespace {
std::shared_ptr<TextMeasurer>& Slot() {
    static std::shared_ptr<TextMeasurer> measurer = std::make_shared<FixedTextMeasurer>();
    return measurer;
}
}  // namespace

const TextMeasurer& TextMeasurer::Current() { return *Slot(); }

// Null puts the fixed metric back, so Current has an object to return.
void TextMeasurer::Install(std::shared_ptr<TextMeasurer> measurer) {
    Slot() = measurer ? std::move(measurer) : std::make_shared<FixedTextMeasurer>();
}

float FixedTextMeasurer::Width(std::string_view utf8, float fontSize, bool) const {
    float width = 0;
    for (char32_t cp : Utf8::Decode(utf8)) width += Utf8::IsWide(cp) ? fontSize : fontSize * 0.5f;
    return width;
}

}  // namespace quistel
