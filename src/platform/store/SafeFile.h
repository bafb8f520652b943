#pragma once
// Files the game writes for people (state dumps, screenshots) appear whole or not at all: the bytes
// go to a temporary file beside the target, which is synced, checked and renamed over it. A full
// disk or any other write error leaves the old file (or none) and is reported. A symbolic link is
// followed and the file it names replaced. A target that exists and is not a regular file (a device,
// a FIFO, /dev/stdout) is written in place, its errors reported: it cannot appear whole or not at all.

#include <sys/types.h>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Receives the file's bytes in pieces; remembers the first error.
class FileSink {
public:
    bool Write(const void* data, std::size_t size);
    bool Write(std::string_view text) { return Write(text.data(), text.size()); }
    bool Ok() const { return _error == 0; }
    int Error() const { return _error; }

private:
    friend bool WriteFileSafely(const std::filesystem::path&, std::string_view,
                                const std::function<bool(FileSink&)>&);
    explicit FileSink(int fd) : _fd(fd) {}
    int _fd;
    int _error = 0;
};

// `produce` writes the content (returning false if it could not make it). False, with one error line
// naming `what` and the path, when anything failed; the target is then untouched.
bool WriteFileSafely(const std::filesystem::path& target, std::string_view what,
                     const std::function<bool(FileSink&)>& produce);
bool WriteFileSafely(const std::filesystem::path& target, std::string_view what, std::string_view content);

// Tests stand in for write(2) to make a disk that fills up; null restores the real one.
using RawWrite = std::function<ssize_t(int fd, const void* data, std::size_t size)>;
void SetRawWriteForTesting(RawWrite write);

}  // namespace platform
