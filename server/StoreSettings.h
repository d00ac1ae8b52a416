#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace quistel {

class Settings;

// How the server keeps its store, apart from where: the key its account passwords are
// enciphered with, how many archives of each account it keeps and how many connections it
// reads through. A studio sets them under "/server/store" in the settings.
struct StoreSettings {
    // The file of the password key. Empty: beside a SQLite file, as FILE.key; a PostgreSQL
    // store needs one named, and every server on that database the same one.
    std::filesystem::path keyFile;
    // The archives kept of each account, the current one among them.
    std::size_t archiveHistory = 10;
    // The connections a store reads through, so how many reads run at once (PostgreSQL: two
    // more write; SQLite: beside its one writing connection).
    std::size_t connections = 16;

    // The settings under "/server/store" ("keyFile", "archiveHistory", "connections"); a value
    // that is missing keeps its default, one that is out of range keeps it too and says so in
    // the log.
    static StoreSettings FromSettings(const Settings& settings);

    // Whether location names a PostgreSQL database ("postgresql://…", "postgres://…") rather
    // than a SQLite file.
    static bool IsPostgres(std::string_view location);
    // The key file the store at location uses; empty when none is named and none goes
    // without saying.
    std::filesystem::path KeyFileFor(std::string_view location) const;
};

}  // namespace quistel
