/*
 * Supplies the text steps beneath the templates of IGameSaveSystem: JSON text is enciphered and
 * then stored, and stored text is loaded and then deciphered. The storage is looked up in the
 * container on each call, so when none is registered that call fails with a log line.
 */
#include "save/GameSaveSystem.h"

#include "save/IFileStorage.h"

namespace quistel {

IFileStorage* GameSaveSystem::Files() const {
    auto* files = GetContainer().GetUtility<IFileStorage>();
    if (files == nullptr) Log::Get().error("没有注册文件存储 IFileStorage");
    return files;
}

std::string GameSaveSystem::EncryptJsonText(const std::string& json,
                                            const std::string& encryptKey) {
    return SecurityHelper::Encrypt(json, encryptKey);
}

std::optional<std::string> GameSaveSystem::DecryptString(const std::optional<std::string>& str,
                                                         const std::string& encryptKey) {
    if (!str) return std::nullopt;
    return SecurityHelper::Decrypt(*str, encryptKey);
}

bool GameSaveSystem::SaveJsonText(const std::string& json, const std::string& fileName,
                                  const std::string& encryptKey) {
    auto* files = Files();
    if (files == nullptr) return false;
    std::string cipher = EncryptJsonText(json, encryptKey);
    // An empty cipher counts as failure; stopping here keeps the file's previous text.
    if (cipher.empty()) return false;
    return files->SaveString(cipher, fileName);
}

std::optional<std::string> GameSaveSystem::LoadJsonText(const std::string& fileName,
                                                        const std::string& encryptKey) {
    auto* files = Files();
    if (files == nullptr) return std::nullopt;
    // A missing file passes through DecryptString as nothing, so the caller can't tell it from
    // text that does not decipher.
    return DecryptString(files->LoadString(fileName), encryptKey);
}

bool GameSaveSystem::DeleteFile(const std::string& fileName) {
    auto* files = Files();
    return files != nullptr && files->DeleteFile(fileName);
}

}  // namespace quistel
