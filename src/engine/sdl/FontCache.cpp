/*
 * Opens the regular and bold faces on demand and resizes them in place for each request. The
 * constructor starts the font engine and probes both files, which settles whether Get can return
 * fonts at all and whether bold has its own file. Get then opens a face on first use through Open
 * and changes its size only when the request differs from the last one.
 */
#include "engine/sdl/FontCache.h"

#include <algorithm>

#include "engine/sdl/LogOnce.h"
#include "platform/Log.h"

namespace quistel {

FontCache::FontCache(FontFiles files) : files_(std::move(files)) {
    // TTF_Init counts its callers, so each cache holds one start and gives it back.
    if (TTF_Init() != 0) {
        if (LogOnce::First("font engine"))
            Log::Get().error("font engine failed to start: {}", TTF_GetError());
        // With ttfStarted_ still false the destructor does not give back a start that never
        // succeeded.
        return;
    }
    ttfStarted_ = true;
    // The probe only tests that the file opens and is closed again on leaving the constructor; the
    // size of 16 has no effect on later faces.
    FontPtr probe(TTF_OpenFontIndex(files_.regular.c_str(), 16, files_.faceIndex));
    if (!probe) {
        if (LogOnce::First("font " + files_.regular.string()))
            Log::Get().warn(
                "font missing: {} ({}); text is measured with the fixed metric and drawn as boxes",
                files_.regular.string(), TTF_GetError());
        return;
    }
    available_ = true;
    FontPtr boldProbe(TTF_OpenFontIndex(files_.bold.c_str(), 16, files_.faceIndex));
    boldAvailable_ = boldProbe != nullptr;
    if (!boldAvailable_ && LogOnce::First("font " + files_.bold.string()))
        Log::Get().warn("bold font missing: {}; bold text uses the regular face",
                        files_.bold.string());
}

FontCache::~FontCache() {
    // Members are destroyed after this body, which would close the fonts after TTF_Quit, so they
    // are closed by hand first.
    for (Face& face : faces_) face.font.reset();
    if (ttfStarted_) TTF_Quit();
}

std::size_t FontCache::OpenCount() const {
    return static_cast<std::size_t>(std::count_if(
        faces_.begin(), faces_.end(), [](const Face& face) { return face.font != nullptr; }));
}

TTF_Font* FontCache::Get(int pixelSize, bool bold) {
    if (!available_) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    Face& face = faces_[bold ? 1 : 0];
    // A failed open leaves the slot empty, so the next call tries again, while the log gets one
    // line per file and size.
    if (!face.font) {
        face.font.reset(Open(pixelSize, bold));
        if (!face.font) return nullptr;
        face.pixelSize = pixelSize;
    }
    if (face.pixelSize != pixelSize) {
        if (TTF_SetFontSize(face.font.get(), pixelSize) != 0) {
            if (LogOnce::First("font size " + std::to_string(pixelSize)))
                Log::Get().error("cannot set the font to {} px: {}", pixelSize, TTF_GetError());
            // Zero is never a requested size after the clamp, so the next call sets the size anew.
            // If going from 20 to 30 fails, a later request for 20 does not trust the face to be
            // at 20 still.
            face.pixelSize = 0;
            return nullptr;
        }
        face.pixelSize = pixelSize;
    }
    return face.font.get();
}

TTF_Font* FontCache::Open(int pixelSize, bool bold) {
    const bool useBoldFile = bold && boldAvailable_;
    const auto& file = useBoldFile ? files_.bold : files_.regular;
    TTF_Font* font = TTF_OpenFontIndex(file.c_str(), pixelSize, files_.faceIndex);
    if (font == nullptr) {
        if (LogOnce::First("font " + file.string() + "@" + std::to_string(pixelSize)))
            Log::Get().error("cannot open font {} at {} px: {}", file.string(), pixelSize,
                             TTF_GetError());
        return nullptr;
    }
    // Light hinting keeps widths close to proportional, so text measured at the logical size
    // still fits its box when drawn at the window's size.
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // Only the regular file needs the synthetic bold; a real bold face would be thickened twice.
    // The style can stay on the face because the bold slot is never used for regular text.
    if (bold && !useBoldFile) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    return font;
}

}  // namespace quistel
