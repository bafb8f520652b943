#include "platform/store/SafeFile.h"

#include "platform/core/Log.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>
#include <optional>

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

// The names of this process's own open files: opening them anew would start at offset 0 (or open
// a pipe's other end), so their descriptor is written instead.
std::optional<int> OwnDescriptor(const fs::path& target) {
    const std::string p = target.lexically_normal().string();
    if (p == "/dev/stdout") return 1;
    if (p == "/dev/stderr") return 2;
    for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!p.starts_with(prefix)) continue;
        int fd = -1;
        const char* first = p.data() + prefix.size();
        const char* last = p.data() + p.size();
        if (auto [end, ec] = std::from_chars(first, last, fd); ec == std::errc() && end == last && fd >= 0)
            return fd;
    }
    return std::nullopt;
}

// Syncing a terminal, pipe or device that cannot be synced is not a failure of the write.
bool SyncFailed(int fd) {
    if (::fsync(fd) == 0) return false;
    return errno != EINVAL && errno != ENOTSUP && errno != EROFS;
}

// A reader that goes away mid-write must give EPIPE, not end the game with SIGPIPE.
class PipeSignalBlocked {
public:
    PipeSignalBlocked() {
        sigemptyset(&_pipe);
        sigaddset(&_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &_pipe, &_old);
    }
    ~PipeSignalBlocked() {
        // A SIGPIPE raised while blocked stays pending and would be delivered on unblocking.
        timespec none{};
        while (sigtimedwait(&_pipe, nullptr, &none) == SIGPIPE) {
        }
        pthread_sigmask(SIG_SETMASK, &_old, nullptr);
    }
    PipeSignalBlocked(const PipeSignalBlocked&) = delete;
    PipeSignalBlocked& operator=(const PipeSignalBlocked&) = delete;

private:
    sigset_t _pipe{};
    sigset_t _old{};
};

class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return _fd; }
    int Close() {  // errno of a failed close, else 0
        const int fd = _fd;
        _fd = -1;
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int _fd;
};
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

    // Devices, FIFOs and our own descriptors are written where they are: renaming a file over them
    // would replace a device node (or a link) with a plain file.
    auto writeInPlace = [&](int fd) {
        Descriptor file(fd);
        if (file.Get() < 0) return fail(std::strerror(errno));
        PipeSignalBlocked noSignal;
        FileSink sink(file.Get());
        const bool produced = produce(sink);
        int err = sink.Error();
        if (err == 0 && SyncFailed(file.Get())) err = errno;
        if (const int closeErr = file.Close(); err == 0) err = closeErr;
        if (err == 0 && !produced) return fail("its content could not be made");
        return err == 0 || fail(std::strerror(err));
    };
    if (auto own = OwnDescriptor(target)) return writeInPlace(::fcntl(*own, F_DUPFD_CLOEXEC, 3));

    std::error_code ec;
    fs::path real = target;
    struct stat st {};
    // A link is followed, so the file it names is the one replaced, even one that does not exist yet.
    for (int hops = 0; ::lstat(real.c_str(), &st) == 0 && S_ISLNK(st.st_mode); ++hops) {
        if (hops == 40) return fail("too many levels of symbolic links");
        const fs::path next = fs::read_symlink(real, ec);
        if (ec) return fail(ec.message());
        real = next.is_absolute() ? next : real.parent_path() / next;
        if (auto own = OwnDescriptor(real)) return writeInPlace(::fcntl(*own, F_DUPFD_CLOEXEC, 3));
    }
    if (::stat(real.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return fail("it is a folder");
        // Non-blocking, so a FIFO nobody reads is an error rather than a wait for ever.
        const int fd = ::open(real.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return writeInPlace(fd);
    }
    if (real.has_parent_path()) fs::create_directories(real.parent_path(), ec);

    fs::path temp = real;
    temp += fmt::format(".tmp-{}-{}", ::getpid(), g_counter++);
    Descriptor file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.Get() < 0) return fail(std::strerror(errno));

    FileSink sink(file.Get());
    const bool produced = produce(sink);
    int err = sink.Error();
    if (err == 0 && ::fsync(file.Get()) != 0) err = errno;
    if (const int closeErr = file.Close(); err == 0) err = closeErr;
    if (err == 0 && !produced) err = -1;
    if (err == 0 && ::rename(temp.c_str(), real.c_str()) != 0) err = errno;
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
