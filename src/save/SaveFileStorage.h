#pragma once

#include <optional>
#include <string>

#include "core/IStorage.h"

namespace quistel {

// IStorage on the in-memory copy of the game's save file: loads and saves never reach the
// disk until a save command stores the copy.
class SaveFileStorage : public IStorage {
public:
    std::optional<SaveJson> LoadValue(const std::string& key) const override;
    void SaveValue(const std::string& key, SaveJson value) override;
    void SavaUnixTime() override;
};

}  // namespace quistel
