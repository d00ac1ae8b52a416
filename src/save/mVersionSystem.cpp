/*
 * Reads a whole-number "Version" field from a JSON file under the data folder and returns it as
 * text; an absent or unusable file counts as version 100.
 */
#include "save/mVersionSystem.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/AppEnvironment.h"
#include "platform/Log.h"

namespace quistel {

std::filesystem::path mVersionSystem::VersionFile() {
    return AppEnvironment::Get().dataDir / "AssetBundles" / "Linux" / "Version.txt";
}

std::string mVersionSystem::UpdateVersion() {
    const auto file = VersionFile();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Get().warn("本地未存在版本文件...Version.txt  尝试从沙盒路径下取得资源");
        return "100";
    }
    // With exceptions turned off, malformed text gives a discarded value, which the check below
    // turns into "100".
    auto config = nlohmann::json::parse(in, nullptr, false);
    if (config.is_discarded() || !config.is_object() || !config.contains("Version") ||
        !config["Version"].is_number_integer()) {
        Log::Get().warn("版本文件 {} 无法读取，按版本 100 处理", file.string());
        return "100";
    }
    return std::to_string(config["Version"].get<long long>());
}

}  // namespace quistel
