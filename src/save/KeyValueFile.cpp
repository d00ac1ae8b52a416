#include "save/KeyValueFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "save/SaveDocument.h"

namespace quistel {

namespace {

constexpr mode_t kSaveMode = 0600;

std::unique_ptr<KeyValueFile>& DefaultSlot() {
    static std::unique_ptr<KeyValueFile> instance;
    return instance;
}

// Reads one of the save's files, refusing anything larger than a save may be.
std::optional<std::string> ReadSaveText(const std::filesystem::path& file, std::string& error,
                                        struct stat* info = nullptr) {
    return AtomicFile::ReadAll(file, error, SaveDocument::Limits{}.maxBytes, info);
}

std::filesystem::path DefaultPath() {
    const auto& env = AppEnvironment::Get();
    return env.dataDir / (env.settings.GetString("/save/fileName", "SaveData") + ".json");
}

}  // namespace

KeyValueFile::KeyValueFile(std::filesystem::path file) : file_(std::move(file)) {}

KeyValueFile& KeyValueFile::Default() {
    auto& slot = DefaultSlot();
    auto path = DefaultPath();
    if (!slot || slot->Path() != path) {
        slot = std::make_unique<KeyValueFile>(path);
        slot->CacheFile();
    }
    return *slot;
}

void KeyValueFile::ResetDefault() {
    DefaultSlot().reset();
}

bool KeyValueFile::Exists() const {
    std::error_code ec;
    return std::filesystem::exists(file_, ec);
}

long long KeyValueFile::Stamp() const {
    auto& clock = AppEnvironment::Get().clock;
    return clock ? static_cast<long long>(clock->UnixSeconds()) : 0;
}

namespace {

// The library frees a tree by moving every value it holds onto a stack of its own, one by one;
// emptied from the leaves up, a tree leaves it only empty containers to free. Deeper than
// `depth` the library's way takes over, which needs no stack of calls.
constexpr int kFreeDepth = 32;

void EmptyFromLeaves(KeyValueFile::Json& value, int depth) {
    if (depth == 0) return;
    if (value.is_object()) {
        auto& members = value.get_ref<KeyValueFile::Json::object_t&>();
        for (auto& member : members) EmptyFromLeaves(member.second, depth - 1);
        members.clear();
    } else if (value.is_array()) {
        auto& items = value.get_ref<KeyValueFile::Json::array_t&>();
        for (auto& item : items) EmptyFromLeaves(item, depth - 1);
        items.clear();
    }
}

// Texts that are not valid UTF-8 are written with replacement characters rather than making
// the whole save fail.
std::string DumpValue(const KeyValueFile::Json& value) {
    return value.dump(2, ' ', false, KeyValueFile::Json::error_handler_t::replace);
}

}  // namespace

std::string KeyValueFile::Dump(const Json& object) { return DumpValue(object) + "\n"; }

const KeyValueFile::MemberText& KeyValueFile::TextOf(const std::string& key, const Json& value) {
    auto [at, added] = members_.try_emplace(key);
    MemberText& member = at->second;
    if (!added) return member;
    // Inside the save every line of the value is indented one step further; no text holds
    // a line break of its own, which is always written escaped.
    const std::string alone = DumpValue(value);
    member.text = "  " + DumpValue(Json(key)) + ": ";
    member.text.reserve(member.text.size() + alone.size());
    for (char c : alone) {
        member.text += c;
        if (c == '\n') member.text += "  ";
    }
    std::string reason;
    member.readable = Parse("{\n" + member.text + "\n}", reason).has_value();
    return member;
}

std::optional<KeyValueFile::Json> KeyValueFile::Parse(const std::string& text,
                                                      std::string& reason) {
    return SaveDocument::Parse(text, reason);
}

std::optional<KeyValueFile::Json> KeyValueFile::LoadBackup() {
    auto backup = BackupPath();
    std::string error;
    auto text = ReadSaveText(backup, error);
    if (!text && error.empty()) {
        Log::Get().error("没有备份 {}，存档从空白开始", backup.string());
        return std::nullopt;
    }
    std::string reason = error;
    if (text) {
        if (auto value = Parse(*text, reason)) return value;
    }
    std::string moveError;
    auto aside = AtomicFile::MoveAside(backup, Stamp(), moveError);
    if (aside)
        Log::Get().error("备份 {} 也已损坏（{}），已原样移到 {} 保留，存档从空白开始",
                         backup.string(), reason, aside->string());
    else
        Log::Get().error("备份 {} 也已损坏（{}），且无法移开（{}），存档从空白开始",
                         backup.string(), reason, moveError);
    return std::nullopt;
}

KeyValueFile::Json KeyValueFile::LoadFromDisk(Json* replaced) {
    goodOnDisk_.reset();
    std::string error;
    struct stat read {};
    auto text = ReadSaveText(file_, error, &read);
    if (replaced != nullptr) EmptyFromLeaves(*replaced, kFreeDepth);
    const bool missing = !text && error.empty();
    std::string reason = error;
    if (text) {
        if (auto value = Parse(*text, reason)) {
            // The file as it was opened: one renamed into its place or written to since then
            // has another stamp.
            goodOnDisk_ = FileStamp::Of(read);
            return std::move(*value);
        }
    }

    std::optional<std::filesystem::path> aside;
    if (missing) {
        std::error_code ec;
        if (!std::filesystem::exists(BackupPath(), ec)) return Json::object();
        // Starting afresh here would soon write the new player's file over the good backup.
        Log::Get().warn("存档文件 {} 不存在，改为读取备份 {}", file_.string(),
                        BackupPath().string());
    } else {
        std::string moveError;
        aside = AtomicFile::MoveAside(file_, Stamp(), moveError);
        if (aside)
            Log::Get().error("存档文件 {} 无法读取（{}），已原样移到 {} 保留，改为读取备份 {}",
                             file_.string(), reason, aside->string(), BackupPath().string());
        else
            Log::Get().error("存档文件 {} 无法读取（{}），也无法移开（{}），改为读取备份 {}",
                             file_.string(), reason, moveError, BackupPath().string());
    }

    auto backup = LoadBackup();
    if (!backup) return Json::object();
    // Put the backup back in place, so the file on disk and the copy in memory agree again.
    if ((missing || aside) && WriteText(Dump(*backup), false, true))
        Log::Get().info("已用备份 {} 恢复存档文件 {}", BackupPath().string(), file_.string());
    return *backup;
}

void KeyValueFile::CacheFile() {
    // What a write killed half-way leaves behind; it never was the save.
    AtomicFile::RemoveTemporaries({file_, BackupPath()});
    cache_ = LoadFromDisk(&cache_);
    members_.clear();
}

bool KeyValueFile::WriteText(const std::string& text, bool keepBackup, bool readable, WriteFailure* failure) {
    bool backupOld = false;
    const auto onDisk = FileStamp::Of(file_);
    if (keepBackup && onDisk && onDisk == goodOnDisk_) {
        backupOld = true;
    } else if (keepBackup && onDisk) {
        std::string error;
        auto old = ReadSaveText(file_, error);
        std::string reason = error;
        if (old && Parse(*old, reason)) {
            backupOld = true;
        } else if (old || !error.empty()) {
            // A bad file is never written over: it goes aside, and the good backup stays.
            auto aside = AtomicFile::MoveAside(file_, Stamp(), error);
            if (!aside) {
                if (failure != nullptr) *failure = {errno, error};
                Log::Get().error("存档文件 {} 已损坏且无法移开（{}），本次不写入", file_.string(),
                                 error);
                return false;
            }
            Log::Get().error("存档文件 {} 已损坏（{}），已原样移到 {} 保留", file_.string(), reason,
                             aside->string());
        }
    }
    goodOnDisk_.reset();

    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    AtomicFile::Options options;
    options.mode = kSaveMode;
    options.write = write_;
    if (backupOld) options.backup = BackupPath();
    std::string error;
    int cause = 0;
    if (!AtomicFile::Replace(file_, text, options, error, &cause)) {
        if (failure != nullptr) *failure = {cause, error};
        Log::Get().error("写入存档文件 {} 失败，原文件保持不变: {}", file_.string(), error);
        return false;
    }
    if (!error.empty()) Log::Get().warn("存档文件 {} 已写入，但: {}", file_.string(), error);
    if (readable) goodOnDisk_ = FileStamp::Of(file_);
    return true;
}

bool KeyValueFile::StoreCache() {
    WriteFailure failure;
    std::string text = "{";
    bool readable = true;
    for (const auto& member : cache_.items()) {
        const MemberText& part = TextOf(member.key(), member.value());
        text += text.size() == 1 ? "\n" : ",\n";
        text += part.text;
        readable = readable && part.readable;
    }
    text += text.size() == 1 ? "}\n" : "\n}\n";
    bool stored = false;
    // The next start would refuse such a file; the last one it can load stays instead.
    if (const std::size_t limit = SaveDocument::Limits{}.maxBytes; text.size() > limit) {
        failure = {EFBIG, std::to_string(text.size()) + " bytes, over the " + std::to_string(limit) +
                              " a save may have"};
        Log::Get().error("存档 {} 过大（{}），本次不写入", file_.string(), failure.detail);
    } else {
        stored = WriteText(text, true, readable, &failure);
    }
    storeFailure_ = stored ? std::nullopt : std::optional(std::move(failure));
    return stored;
}

std::optional<std::string> KeyValueFile::ReadRaw() const {
    std::string error;
    auto text = ReadSaveText(file_, error);
    if (!text && !error.empty()) Log::Get().error("读取存档文件失败: {}", error);
    return text;
}

bool KeyValueFile::WriteRaw(const std::string& text) {
    std::string reason;
    if (!Parse(text, reason)) {
        Log::Get().error("拒绝写入存档文件 {}: 内容不是有效的存档（{}）", file_.string(), reason);
        return false;
    }
    return WriteText(text, true, true);
}

bool KeyValueFile::DeleteFile() {
    bool ok = true;
    // The backup goes first: a missing save with a backup beside it loads the backup, so a
    // stop between the two must not leave the backup behind.
    for (const auto& path : {BackupPath(), file_}) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            Log::Get().error("删除存档文件 {} 失败: {}", path.string(), std::strerror(errno));
            ok = false;
        }
    }
    AtomicFile::SyncDir(file_.parent_path());
    goodOnDisk_.reset();
    return ok;
}

bool KeyValueFile::WriteVersion() {
    Json object = LoadFromDisk(nullptr);
    object["Version"] = kVersion;
    return WriteText(Dump(object), true, true);
}

bool KeyValueFile::EnsureFile() {
    return Exists() || WriteVersion();
}

bool KeyValueFile::ResetFile() {
    bool ok = DeleteFile();
    ok = WriteVersion() && ok;
    CacheFile();
    return ok;
}

std::optional<KeyValueFile::Json> KeyValueFile::Get(const std::string& key) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    return *it;
}

void KeyValueFile::Set(const std::string& key, Json value) {
    members_.erase(key);
    cache_[key] = std::move(value);
}

}  // namespace quistel
