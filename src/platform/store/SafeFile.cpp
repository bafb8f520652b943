#include "platform/store/SafeFile.h"

#include "platform/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace platform {
namespace fs = std::filesystem;

namespace {
std::mutex g_rawWriteMutex;
RawWrite g_rawWrite;
std::atomic<unsigned> g_counter{0};

ssize_t RawWriteOnce(int fd, const void* data, std::size_t size) {
    {
        std::lock_guard lock(g_rawWriteMutex);
        if (g_rawWrite) return g_rawWrite(fd, data, size);
    }
    return ::write(fd, data, size);
}
}  // namespace

bool FileSink::Write(const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (_error == 0 && size > 0) {
        const ssize_t n = RawWriteOnce(_fd, p, size);
        if (n < 0) {
            if (errno != EINTR) _error = errno;
            continue;
        }
        if (n == 0) {
            _error = ENOSPC;  // a write that makes no progress would loop forever
            break;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return _error == 0;
}

bool WriteFileSafely(const fs::path& target, std::string_view what,
                     const std::function<bool(FileSink&)>& produce) {
    auto fail = [&](std::string_view why) {
        Log::Error("Could not write the {} '{}': {}", what, target.string(), why);
        return false;
    };
    if (target.empty() || !target.has_filename()) return fail("not a file name");
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);

    fs::path temp = target;
    temp += fmt::format(".tmp-{}-{}", ::getpid(), g_counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return fail(std::strerror(errno));

    FileSink sink(fd);
    const bool produced = produce(sink);
    int err = sink.Error();
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && !produced) err = -1;
    if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return fail(err == -1 ? "its content could not be made" : std::strerror(err));
    }
    return true;
}

bool WriteFileSafely(const fs::path& target, std::string_view what, std::string_view content) {
    return WriteFileSafely(target, what, [&](FileSink& sink) { return sink.Write(content); });
}

void SetRawWriteForTesting(RawWrite write) {
    std::lock_guard lock(g_rawWriteMutex);
    g_rawWrite = std::move(write);
}

}  // namespace platform
