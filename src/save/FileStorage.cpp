/*
 * Keeps named texts as files in one folder, with no state between calls. Saving, loading and
 * deleting all pass the name through FileFor first, so a refused name never reaches the disk.
 */
#include "save/FileStorage.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "platform/AtomicFile.h"

namespace quistel {

std::filesystem::path FileStorage::Folder() {
    return AppEnvironment::Get().dataDir / "Json";
}

std::optional<std::filesystem::path> FileStorage::FileFor(const std::string& fileName) {
    // The length 3 keeps the zero character in the set; without it the string would end there. Two
    // dots are refused anywhere, so "a..b" fails too.
    bool unsafe = fileName.empty() || fileName == "." || fileName.find("..") != std::string::npos ||
                  fileName.find_first_of(std::string("/\\\0", 3)) != std::string::npos;
    if (unsafe) {
        Log::Get().error("文件名\"{}\"无效，只能是文件夹内的文件名", fileName);
        return std::nullopt;
    }
    return Folder() / (fileName + ".txt");
}

bool FileStorage::SaveString(const std::string& txtText, const std::string& fileName) {
    auto file = FileFor(fileName);
    if (!file) return false;
    std::error_code ec;
    // A folder that already exists is no error, so this can run before each write.
    std::filesystem::create_directories(Folder(), ec);
    if (ec) {
        Log::Get().error("无法创建文件夹 {}: {}", Folder().string(), ec.message());
        return false;
    }
    AtomicFile::Options options;
    options.mode = 0600;
    std::string error;
    if (!AtomicFile::Replace(*file, txtText, options, error)) {
        Log::Get().error("写入文件 {} 失败: {}", file->string(), error);
        return false;
    }
    return true;
}

std::optional<std::string> FileStorage::LoadString(const std::string& fileName) {
    auto file = FileFor(fileName);
    if (!file) return std::nullopt;
    std::string error;
    auto text = AtomicFile::ReadAll(*file, error);
    if (!text) {
        // An empty error means there is no such file, which is normal before a first save and so
        // only logged as information.
        if (error.empty())
            Log::Get().info("文件不存在");
        else
            Log::Get().error("读取文件失败: {}", error);
    }
    return text;
}

bool FileStorage::DeleteFile(const std::string& fileName) {
    auto file = FileFor(fileName);
    if (!file) return false;
    // A file that is already gone counts as deleted, so a second call also returns true.
    if (::unlink(file->c_str()) != 0 && errno != ENOENT) {
        Log::Get().error("删除文件 {} 失败: {}", file->string(), std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace quistel
