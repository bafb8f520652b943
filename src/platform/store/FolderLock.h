#pragma once
// Keeps one running game per data folder: two games writing the same settings store race on
// start-up (both moving a broken store aside) and lose each other's writes.

#include <filesystem>
#include <string>

namespace platform {

class FolderLock {
public:
    enum class Result { Held, InUse, Unsupported };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Locks the folder itself (no file is created in it); the lock lasts until Release or the end of
    // the process, and is refused to any other holder, in this process or another. Unsupported: the
    // file system has no locks (or the folder cannot be opened); `reason` says why.
    Result Acquire(const std::filesystem::path& folder, std::string* reason = nullptr);
    void Release();
    bool Held() const { return _fd >= 0; }
    const std::filesystem::path& Folder() const { return _folder; }

private:
    int _fd = -1;
    std::filesystem::path _folder;
};

}  // namespace platform
