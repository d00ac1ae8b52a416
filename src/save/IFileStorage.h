#pragma once

#include <optional>
#include <string>

#include "arch/GameContainer.h"

namespace quistel {

// Plain text files by name in the folder "Json" of the data folder.
class IFileStorage : public IUtility {
public:
    // Writes `txtText` as the file `fileName` + ".txt", replacing it; false when it could not.
    virtual bool SaveString(const std::string& txtText, const std::string& fileName) = 0;
    // The text written by SaveString; nothing when the file does not exist.
    virtual std::optional<std::string> LoadString(const std::string& fileName) = 0;
    virtual bool DeleteFile(const std::string& fileName) = 0;
};

}  // namespace quistel
