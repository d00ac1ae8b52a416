/*
 * Declares the save system whose overrides do the enciphering and storing for the object templates
 * of its base class.
 */
#pragma once

#include "save/IGameSaveSystem.h"
#include "save/SecurityHelper.h"

namespace quistel {

class IFileStorage;

// Enciphers objects with SecurityHelper and keeps them through the IFileStorage utility.
class GameSaveSystem : public IGameSaveSystem {
public:
    bool DeleteFile(const std::string& fileName) override;
    std::optional<std::string> DecryptString(const std::optional<std::string>& str,
                                             const std::string& encryptKey) override;

protected:
    // Nothing to prepare, as the storage is looked up at each use and may be registered later than
    // this system.
    void OnInit() override {}
    std::string EncryptJsonText(const std::string& json, const std::string& encryptKey) override;
    bool SaveJsonText(const std::string& json, const std::string& fileName,
                      const std::string& encryptKey) override;
    std::optional<std::string> LoadJsonText(const std::string& fileName,
                                            const std::string& encryptKey) override;

private:
    // Null, with an error logged, when no storage is registered, so callers check before use.
    IFileStorage* Files() const;
};

}  // namespace quistel
