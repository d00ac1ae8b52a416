#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/AtomicFile.h"
#include "save/FileStamp.h"

namespace quistel {

// A file of named values kept as one JSON object (ints, texts, lists of int, objects of
// records), with an in-memory copy that the game reads and changes. Only StoreCache and the
// raw and version writes touch the disk. Nothing here throws: failures are logged and
// reported by the return value.
class KeyValueFile {
public:
    using Json = nlohmann::ordered_json;

    static constexpr int kVersion = 100;

    explicit KeyValueFile(std::filesystem::path file);

    const std::filesystem::path& Path() const { return file_; }
    // The last good file, kept each time the file is replaced.
    std::filesystem::path BackupPath() const { return file_.string() + ".bak"; }

    bool Exists() const;
    // Replaces the in-memory copy with the file on disk. A missing file gives an empty copy,
    // unless a backup is there: then the backup is loaded and put back in its place, as it is
    // for a file that cannot be read as a save (which is moved aside, never deleted). When the
    // backup is bad too, the copy starts empty.
    void CacheFile();
    // Writes the in-memory copy to disk; false when it could not (the old file stays).
    bool StoreCache();
    struct WriteFailure {
        // The errno of the step that failed, 0 when none tells.
        int cause = 0;
        std::string detail;
    };
    // Why the last StoreCache failed; nothing once one has succeeded.
    const std::optional<WriteFailure>& LastStoreFailure() const { return storeFailure_; }
    // The whole file as it is on disk; nothing when there is none or it cannot be read.
    std::optional<std::string> ReadRaw() const;
    // Replaces the file with `text`, which must be a save (a JSON object); anything else is
    // refused. The in-memory copy is not touched.
    bool WriteRaw(const std::string& text);
    // Removes the file and its backup: the player asked for the save to be gone.
    bool DeleteFile();
    // Sets "Version" = 100 straight in the file on disk, creating the file when missing.
    bool WriteVersion();
    // Writes "Version" when the file does not exist.
    bool EnsureFile();
    // Deletes the file, writes "Version" and caches it: memory then holds only "Version".
    bool ResetFile();

    // The in-memory copy.
    std::optional<Json> Get(const std::string& key) const;
    void Set(const std::string& key, Json value);
    const Json& Cache() const { return cache_; }

    // The text a save object is written as; the same object always gives the same text.
    static std::string Dump(const Json& object);

    // How the bytes reach the disk; tests put in a writer that fails like a full disk.
    void SetWriter(AtomicFile::WriteFn write) { write_ = std::move(write); }

    // The game's save file "SaveData.json" in the data folder, cached from the disk when the
    // instance is made. A new app environment (another data folder, as every test has) gets a
    // new instance.
    static KeyValueFile& Default();
    // Drops the default instance; the next Default() starts from the disk again.
    static void ResetDefault();

private:
    // One member of the copy as Dump writes it inside the save ("  \"Money\": 5"), and
    // whether the reader takes it back.
    struct MemberText {
        std::string text;
        bool readable = false;
    };

    static std::optional<Json> Parse(const std::string& text, std::string& reason);
    // The save object on disk after mending a bad file; empty when there is none. `replaced`,
    // the copy the result will replace, is emptied once the file is read, so that the new copy
    // is built in its memory rather than beside it.
    Json LoadFromDisk(Json* replaced);
    std::optional<Json> LoadBackup();
    // `readable`: the reader takes `text` back, so the next store may keep it as the backup
    // without reading it again.
    bool WriteText(const std::string& text, bool keepBackup, bool readable, WriteFailure* failure = nullptr);
    const MemberText& TextOf(const std::string& key, const Json& value);
    long long Stamp() const;

    std::filesystem::path file_;
    Json cache_ = Json::object();
    // The text of each member of the copy since it was last set: a store dumps only what
    // changed.
    std::unordered_map<std::string, MemberText> members_;
    // The file on disk as this instance last read or wrote it, when that was a good save;
    // while the file still has this stamp it needs no reading to be kept as the backup.
    std::optional<FileStamp> goodOnDisk_;
    AtomicFile::WriteFn write_;
    std::optional<WriteFailure> storeFailure_;
};

}  // namespace quistel
