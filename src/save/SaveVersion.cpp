#include "save/SaveVersion.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/Log.h"
#include "save/KeyValueFile.h"
#include "save/SaveDocument.h"

namespace quistel {

namespace {

std::int64_t NumberAt(const SaveVersion::Json& save, const std::string& key) {
    auto it = save.find(key);
    if (it == save.end()) return 0;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (!it->is_string()) {
        Log::Get().warn("存档中\"{}\"不是数字文本，按 0 处理", key);
        return 0;
    }
    const std::string text = it->get<std::string>();
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        Log::Get().warn("存档中\"{}\"的值 \"{}\" 不是整数，按 0 处理", key, text);
        return 0;
    }
    return value;
}

}  // namespace

std::int64_t SaveVersion::Of(const Json& save) {
    return NumberAt(save, kVersionKey);
}

std::int64_t SaveVersion::SyncPointOf(const Json& save) {
    return NumberAt(save, kSyncKey);
}

std::int64_t SaveVersion::Next(const Json& save, std::int64_t now) {
    return std::max(now, After(std::max(Of(save), SyncPointOf(save))));
}

std::int64_t SaveVersion::After(std::int64_t version) {
    // The largest version has no successor: it stays, rather than wrapping round to the
    // smallest, which the server would refuse as older than every archive it holds.
    return version == std::numeric_limits<std::int64_t>::max() ? version : version + 1;
}

void SaveVersion::SetVersion(Json& save, std::int64_t version) {
    save[kVersionKey] = std::to_string(version);
}

void SaveVersion::SetSyncPoint(Json& save, std::int64_t version) {
    save[kSyncKey] = std::to_string(version);
}

void SaveVersion::RecordStored(KeyValueFile& file, std::int64_t version) {
    // A save older than the stored version is not its descendant (the file was cleared or
    // replaced meanwhile): it keeps the sync point it has.
    const auto takes = [version](const Json& save) {
        return Of(save) >= version && SyncPointOf(save) < version;
    };
    if (takes(file.Cache())) file.Set(kSyncKey, std::to_string(version));
    auto raw = file.ReadRaw();
    if (!raw) return;
    std::string reason;
    auto onDisk = SaveDocument::Parse(*raw, reason);
    if (!onDisk || !takes(*onDisk)) return;
    SetSyncPoint(*onDisk, version);
    if (!file.WriteRaw(KeyValueFile::Dump(*onDisk)))
        Log::Get().warn("云端已存下版本 {}，但未能把这个同步点记入本地存档文件", version);
}

}  // namespace quistel
