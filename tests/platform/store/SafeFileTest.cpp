// Targets that are not plain files: links are followed, devices and FIFOs are written in place.
#include "platform/store/SafeFile.h"

#include "TempDir.h"
#include "platform/core/Log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace platform {
namespace {
namespace fs = std::filesystem;

using tk_test::ReadBytes;

// Each test gets an empty folder of its own and checks three things about a write: what it
// returns, how many lines it logs, and what kind of file the target still is afterwards.
class SafeFile : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    tk_test::TempDir _tmp;
};

TEST_F(SafeFile, ALinkIsFollowedAndItsTargetReplaced) {
    const fs::path real = _tmp.Path() / "real.json";
    const fs::path link = _tmp.Path() / "link.json";
    const fs::path chained = _tmp.Path() / "chained.json";
    std::ofstream(real) << "old";
    fs::create_symlink(real, link);
    fs::create_symlink("link.json", chained);  // relative, and through another link

    ASSERT_TRUE(WriteFileSafely(link, "state dump", "first"));
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    EXPECT_EQ(ReadBytes(real), "first");
    ASSERT_TRUE(WriteFileSafely(chained, "state dump", "second"));
    EXPECT_TRUE(fs::is_symlink(chained));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "second");

    // The link's target does not exist yet: the write has to create made.json and leave the link
    // alone.
    const fs::path dangling = _tmp.Path() / "dangling.json";
    fs::create_symlink(_tmp.Path() / "made.json", dangling);
    ASSERT_TRUE(WriteFileSafely(dangling, "state dump", "new"));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(ReadBytes(_tmp.Path() / "made.json"), "new");

    // Two links that point at each other have no final target, so following them must stop at some
    // point and report a failure.
    fs::create_symlink("loop-b", _tmp.Path() / "loop-a");
    fs::create_symlink("loop-a", _tmp.Path() / "loop-b");
    LogCapture log;
    EXPECT_FALSE(WriteFileSafely(_tmp.Path() / "loop-a", "state dump", "x")) << "an error, not a hang";
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(fs::is_symlink(_tmp.Path() / "loop-a"));
}

// Devices of our own when we may make them: a write that replaced its target would otherwise replace
// the machine's /dev/null.
fs::path Device(const fs::path& dir, const char* name, unsigned minor) {
    // Only root may make device nodes. Other users get the real device, whose folder they cannot
    // write to.
    if (::geteuid() != 0) return fs::path("/dev") / name;  // nobody else may replace these
    const fs::path p = dir / name;
    // On Linux, character device 1:3 is the null device and 1:7 the full one. The first accepts
    // all writes, the second fails each with "no space left", which gives one case that succeeds
    // and one that fails.
    EXPECT_EQ(::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, minor)), 0);
    return p;
}

TEST_F(SafeFile, ADeviceIsWrittenInPlaceWithItsErrorsReported) {
    struct Case {
        const char* device;
        unsigned minor;
        bool ok;
    };
    for (const Case& c : {Case{"null", 3, true}, Case{"full", 7, false}}) {
        SCOPED_TRACE(c.device);
        const fs::path device = Device(_tmp.Path(), c.device, c.minor);
        struct stat before {};
        ASSERT_EQ(::stat(device.c_str(), &before), 0);
        ASSERT_TRUE(S_ISCHR(before.st_mode));
        LogCapture log;
        EXPECT_EQ(WriteFileSafely(device, "screenshot", std::string(4096, 'x')), c.ok);
        // A failed write logs exactly one line and a successful one logs nothing. The failure line
        // has to name the device.
        EXPECT_EQ(log.Lines().size(), c.ok ? 0u : 1u);
        if (!c.ok) {
            EXPECT_TRUE(log.Contains(device.string()));
        }
        struct stat after {};
        ASSERT_EQ(::stat(device.c_str(), &after), 0);
        EXPECT_TRUE(S_ISCHR(after.st_mode)) << "still the device, not a file in its place";
        // Comparing the device number as well as the type shows that the node is the same device,
        // not merely some character device.
        EXPECT_EQ(after.st_rdev, before.st_rdev);

        // Through a link the device is still written, not the link replaced.
        const fs::path link = _tmp.Path() / (std::string(c.device) + "-link");
        fs::create_symlink(device, link);
        EXPECT_EQ(WriteFileSafely(link, "state dump", "x"), c.ok);
        EXPECT_TRUE(fs::is_symlink(link));
    }
}

TEST_F(SafeFile, AFifoGetsTheBytesAndOneWithoutAReaderIsAnError) {
    const fs::path fifo = _tmp.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    LogCapture log;
    // A plain blocking open for writing would wait here until somebody opened the fifo for
    // reading.
    EXPECT_FALSE(WriteFileSafely(fifo, "state dump", "nobody listens")) << "an error, not a wait for ever";
    EXPECT_EQ(log.Lines().size(), 1u);

    std::string got;
    // With O_NONBLOCK the read end opens at once although no writer exists yet. It must be open
    // before the write starts, or the write would fail as the one above did.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const std::string content(100000, 'j');  // more than a pipe holds, so the writer must wait for us
    std::thread drain([&] {
        char buf[4096];
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < giveUp) {
            // read gives 0 while no writer has the fifo open, and -1 while a writer has it open
            // but nothing has arrived. Neither means the end by itself, so 0 stops the loop only
            // once all 100000 bytes are in. The 20 second limit ends the thread if the write
            // fails.
            const ssize_t n = ::read(reader, buf, sizeof buf);
            if (n > 0)
                got.append(buf, static_cast<std::size_t>(n));
            else if (n == 0 && got.size() == content.size())
                break;
            else
                std::this_thread::yield();
        }
    });
    EXPECT_TRUE(WriteFileSafely(fifo, "state dump", content));
    // The thread uses reader and got, so it has to end before the descriptor is closed and the
    // text compared.
    drain.join();
    ::close(reader);
    EXPECT_EQ(got, content);
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(fifo)));
}

TEST_F(SafeFile, AReaderThatLeavesIsAnErrorNotASignal) {
    const fs::path fifo = _tmp.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    LogCapture log;
    bool closed = false;
    // Writing to a fifo whose last reader has gone raises SIGPIPE, which by default ends the
    // process. Getting past this call at all is therefore part of the check. The callback form is
    // used so that the reader can leave between two writes.
    EXPECT_FALSE(WriteFileSafely(fifo, "state dump", [&](FileSink& sink) {
        sink.Write("first");
        ::close(reader);
        closed = true;
        return sink.Write("after the reader left");
    }));
    // Shows that the callback ran, so the failure comes from the write and not from opening the
    // fifo.
    EXPECT_TRUE(closed);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(SafeFile, StandardOutputIsWrittenToTheDescriptorNotReplaced) {
    const fs::path out = _tmp.Path() / "out.txt";
    const int saved = ::dup(1);
    ASSERT_GE(saved, 0);
    // Opened without O_APPEND, so bytes land at the descriptor's own offset, which is 9 after the
    // log line. A writer that opened the file anew would start at 0 and overwrite that line.
    const int file = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, "log line\n", 9), 9);
    ::dup2(file, 1);
    ::close(file);
    // Through a link of our own, so a write that replaced its target could never replace /dev/stdout.
    const fs::path link = _tmp.Path() / "stdout";
    fs::create_symlink("/dev/stdout", link);
    // The results are kept and checked only after descriptor 1 is restored. A failed assertion
    // here would print into out.txt, and an early return would leave the test program's output
    // redirected.
    const bool ok = WriteFileSafely(link, "state dump", "{\"json\": 1}\n");
    const bool viaFd = WriteFileSafely("/proc/self/fd/1", "state dump", "{\"again\": 2}\n");
    ::dup2(saved, 1);
    ::close(saved);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(viaFd);
    EXPECT_EQ(ReadBytes(out), "log line\n{\"json\": 1}\n{\"again\": 2}\n") << "appended where output was";
    EXPECT_TRUE(fs::is_symlink(link));
}

}  // namespace
}  // namespace platform
