#include "save/SaveFileStorage.h"

#include "platform/AppEnvironment.h"
#include "save/KeyValueFile.h"

namespace quistel {

std::optional<SaveJson> SaveFileStorage::LoadValue(const std::string& key) const {
    return KeyValueFile::Default().Get(key);
}

void SaveFileStorage::SaveValue(const std::string& key, SaveJson value) {
    KeyValueFile::Default().Set(key, std::move(value));
}

void SaveFileStorage::SavaUnixTime() {
    Save("UT", std::to_string(AppEnvironment::Get().clock->UnixSeconds()));
}

}  // namespace quistel
