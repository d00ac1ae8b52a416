#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "arch/GameContainer.h"
#include "platform/Log.h"

namespace quistel {

// Whole objects kept as enciphered JSON text in their own files (or handed out as text for an
// upload). T is anything nlohmann::ordered_json converts to and from.
class IGameSaveSystem : public ISystem {
public:
    using Json = nlohmann::ordered_json;

    template <class T>
    bool Save(const T& data, const std::string& fileName, const std::string& encryptKey) {
        return SaveJsonText(ToJsonText(data), fileName, encryptKey);
    }

    template <class T>
    std::string SaveUpload(const T& data, const std::string& encryptKey) {
        return EncryptString(data, encryptKey);
    }

    // Nothing when the file is missing or its text is not a T.
    template <class T>
    std::optional<T> Read(const std::string& fileName, const std::string& encryptKey) {
        return FromJsonText<T>(LoadJsonText(fileName, encryptKey));
    }

    // Nothing when `str` is absent ("云存档数据不存在") or is not an enciphered T.
    template <class T>
    std::optional<T> ParseDownLoad(const std::optional<std::string>& str,
                                   const std::string& encryptKey) {
        if (!str) {
            Log::Get().warn("云存档数据不存在");
            return std::nullopt;
        }
        return FromJsonText<T>(DecryptString(str, encryptKey));
    }

    template <class T>
    std::string EncryptString(const T& data, const std::string& encryptKey) {
        return EncryptJsonText(ToJsonText(data), encryptKey);
    }

    virtual bool DeleteFile(const std::string& fileName) = 0;
    // Nothing for an absent `str` or text that does not decipher.
    virtual std::optional<std::string> DecryptString(const std::optional<std::string>& str,
                                                     const std::string& encryptKey) = 0;

protected:
    virtual std::string EncryptJsonText(const std::string& json, const std::string& encryptKey) = 0;
    virtual bool SaveJsonText(const std::string& json, const std::string& fileName,
                              const std::string& encryptKey) = 0;
    virtual std::optional<std::string> LoadJsonText(const std::string& fileName,
                                                    const std::string& encryptKey) = 0;

private:
    template <class T>
    static std::string ToJsonText(const T& data) {
        return Json(data).dump(-1, ' ', false, Json::error_handler_t::replace);
    }

    template <class T>
    static std::optional<T> FromJsonText(const std::optional<std::string>& text) {
        if (!text) return std::nullopt;
        try {
            return Json::parse(*text).template get<T>();
        } catch (const Json::exception& e) {
            Log::Get().error("存档对象无法读取: {}", e.what());
            return std::nullopt;
        }
    }
};

}  // namespace quistel
