#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "arch/GameContainer.h"
#include "base/OrderedMapJson.h"
#include "platform/Log.h"

namespace quistel {

using SaveJson = nlohmann::ordered_json;

// Typed load-with-default and save by key on the in-memory save file. A value of the wrong
// type reads as the default and is reported; it is never a crash.
class IStorage : public IUtility {
public:
    virtual std::optional<SaveJson> LoadValue(const std::string& key) const = 0;
    virtual void SaveValue(const std::string& key, SaveJson value) = 0;
    // "UT" := the save's next version in decimal: the current time in whole seconds, but above
    // the version and the sync point the save already has (see SaveVersion).
    virtual void SavaUnixTime() = 0;

    template <class T>
    T Load(const std::string& key, const T& defaultValue) const {
        auto value = LoadValue(key);
        if (!value) return defaultValue;
        try {
            return value->template get<T>();
        } catch (const nlohmann::json::exception& e) {
            Log::Get().warn("存档中\"{}\"的值无法读取，使用默认值: {}", key, e.what());
            return defaultValue;
        }
    }

    template <class T>
    void Save(const std::string& key, const T& value) {
        SaveValue(key, SaveJson(value));
    }
};

}  // namespace quistel
