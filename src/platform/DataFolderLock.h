#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace quistel {

// Holds a data folder for one game session. Two games on one folder would each clear away
// the other's temporary files and fail its saves, so the second one is turned away instead.
// The lock is advisory (flock on "quistel.lock" in the folder): the system lets it go when
// the game ends in any way, a crash included, and the file stays for the next session.
class DataFolderLock {
  public:
    static constexpr const char* kFileName = "quistel.lock";

    // Makes the folder when it is missing, checks that the game can write into it and takes
    // it. Nothing when the folder cannot be used or another game holds it; `error` then
    // names the folder and the reason.
    static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& folder,
                                                   std::string& error);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

  private:
    explicit DataFolderLock(int fd) : fd_(fd) {}

    int fd_;
};

}  // namespace quistel
