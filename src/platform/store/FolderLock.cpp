#include "platform/store/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace platform {

FolderLock::~FolderLock() {
    Release();
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : _fd(std::exchange(other._fd, -1)), _folder(std::move(other._folder)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        _fd = std::exchange(other._fd, -1);
        _folder = std::move(other._folder);
    }
    return *this;
}

FolderLock::Result FolderLock::Acquire(const std::filesystem::path& folder, std::string* reason) {
    Release();
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (reason) *reason = std::strerror(errno);
        return Result::Unsupported;
    }
    // flock belongs to this open file description, so a second open in the same process is refused
    // just like another process.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Result::InUse;
        if (reason) *reason = std::strerror(err);
        return Result::Unsupported;
    }
    _fd = fd;
    _folder = folder;
    return Result::Held;
}

void FolderLock::Release() {
    if (_fd >= 0) ::close(_fd);  // closing drops the lock
    _fd = -1;
    _folder.clear();
}

}  // namespace platform
