#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/Clock.h"
#include "platform/AtomicFile.h"

namespace quistel {

// Sharing on a desktop, which has no share sheet: the picture is saved as a new PNG file in
// the user's pictures folder (or the game's data folder when the desktop names none), under
// a dated name that never replaces a file already there, and its path goes on the clipboard
// when the desktop has one. The picture gets its name only once it is whole on the disk, so
// a kill or a power cut never leaves a torn one. The outcome says where the picture went or
// why it did not.
class PictureShare {
  public:
    struct Outcome {
        bool saved = false;
        std::filesystem::path file;
        bool copied = false;
        // For the player: where the picture is, or why it is not.
        std::string message;
    };

    struct Options {
        std::filesystem::path folder;
        AtomicFile::WriteFn write = AtomicFile::WriteAllBytes;
    };

    // "Quistel-2026-12-26-153012".
    static std::string DatedName(const LocalDate& date);
    // The pictures folder, else the data folder.
    static std::filesystem::path Folder();

    static Outcome Save(std::string_view png, const LocalDate& date, const Options& options);
    // Saves into Folder() at the game clock's local time.
    static Outcome Save(std::string_view png);
};

}  // namespace quistel
