#pragma once
// One copy of the game per data folder: two copies writing one save would each overwrite the other's
// progress, so the second is told and stops.
#include <filesystem>
#include <string>

namespace ls {

class DataFolderLock {
  public:
    enum class Result {
        Held,         // this process holds the folder until the lock goes away
        Busy,         // another running copy holds it; `error` says which process
        Unavailable,  // no lock file can be made there (a read-only folder); `error` says why
    };

    DataFolderLock() = default;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

    // Takes `folder`/lanesmash.lock (the folder is made when missing). The kernel drops the lock when
    // the process ends, however it ends, so a crash never leaves the folder locked.
    Result acquire(const std::filesystem::path& folder, std::string& error);
    void release();

    static constexpr const char* kFileName = "lanesmash.lock";

  private:
    int fd_ = -1;
};

}  // namespace ls
