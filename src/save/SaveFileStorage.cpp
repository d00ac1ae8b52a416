#include "save/SaveFileStorage.h"

#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "save/KeyValueFile.h"
#include "save/SaveDocument.h"
#include "save/SaveVersion.h"

namespace quistel {

std::optional<SaveJson> SaveFileStorage::LoadValue(const std::string& key) const {
    auto value = KeyValueFile::Default().Get(key);
    if (!value) return value;
    // Converting such a number to an int is undefined; the file keeps it, the read does not.
    for (const auto& where : SaveDocument::ClearNumbersNoIntHolds(key, *value))
        Log::Get().warn("存档中\"{}\"{}的数字不在整数范围内或带有小数，按类型不符处理", key, where);
    return value;
}

void SaveFileStorage::SaveValue(const std::string& key, SaveJson value) {
    KeyValueFile::Default().Set(key, std::move(value));
}

void SaveFileStorage::SavaUnixTime() {
    auto& file = KeyValueFile::Default();
    file.Set(SaveVersion::kVersionKey,
             std::to_string(SaveVersion::Next(file.Cache(), AppEnvironment::Get().clock->UnixSeconds())));
}

}  // namespace quistel
