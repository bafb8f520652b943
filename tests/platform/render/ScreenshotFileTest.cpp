// Screenshot files appear whole or not at all: a full disk is an error, never a truncated PNG.
#include "platform/core/Log.h"
#include "platform/render/Screenshot.h"
#include "platform/store/SafeFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform {
namespace {
namespace fs = std::filesystem;

// Returns an empty string when the file cannot be opened, so a missing file never equals a real
// picture.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ScreenshotFile : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // The process id keeps test programs that run at the same time out of each other's folder.
        _dir = fs::temp_directory_path() / ("tk-shot-" + std::to_string(getpid()));
        fs::create_directories(_dir);
        _image.Width = 64;
        _image.Height = 32;
        _image.Rgba.resize(64 * 32 * 4);
        for (std::size_t i = 0; i < _image.Rgba.size(); ++i)
            _image.Rgba[i] = static_cast<std::uint8_t>(i * 31);
    }
    void TearDown() override {
        // The write hook outlives the fixture, so it is removed here even when a test stops early.
        SetRawWriteForTesting(nullptr);
        fs::remove_all(_dir);
    }
    // A disk with `room` bytes left: writes past it fail with ENOSPC, as write(2) does.
    void FillDiskAfter(std::size_t room) {
        // The lambda is mutable because it counts down the room left between calls. With room 10,
        // a write of 100 bytes stores 10 and returns 10, and the next one fails with ENOSPC.
        SetRawWriteForTesting([room](int fd, const void* data, std::size_t size) mutable -> ssize_t {
            if (room == 0) {
                errno = ENOSPC;
                return -1;
            }
            const std::size_t n = std::min(size, room);
            room -= n;
            return ::write(fd, data, n);
        });
    }

    fs::path _dir;
    PixelImage _image;
};

TEST_F(ScreenshotFile, AFullDiskIsAnErrorAndLeavesTheOldPictureWhole) {
    const fs::path shot = _dir / "shot.png";
    ASSERT_TRUE(WritePng(shot.string(), _image));
    const std::string good = ReadBytes(shot);
    ASSERT_GT(good.size(), 100u);

    // No room at all, room for only the start, and one byte too few for the whole picture.
    for (std::size_t room : {std::size_t{0}, std::size_t{10}, good.size() - 1}) {
        SCOPED_TRACE(room);
        FillDiskAfter(room);
        LogCapture log;
        EXPECT_FALSE(WritePng(shot.string(), _image));
        EXPECT_TRUE(log.Contains(shot.string()));
        EXPECT_TRUE(log.Contains("No space left on device"))
            << (log.Lines().empty() ? "" : log.Lines()[0].Text);
        // Compared inside EXPECT_TRUE so that a failure does not print the binary contents.
        EXPECT_TRUE(ReadBytes(shot) == good);
        EXPECT_FALSE(WritePng((_dir / "new.png").string(), _image));
        EXPECT_FALSE(fs::exists(_dir / "new.png"));
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(_dir)) ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";

    SetRawWriteForTesting(nullptr);
    // With the hook gone the same image gives the same bytes, so the earlier failures left nothing
    // behind that blocks or alters a later write.
    EXPECT_TRUE(WritePng((_dir / "new.png").string(), _image));
    EXPECT_TRUE(ReadBytes(_dir / "new.png") == good);
}

TEST_F(ScreenshotFile, AFolderInTheWayOrAMissingNameIsAnError) {
    fs::create_directories(_dir / "taken.png" / "inside");
    LogCapture log;
    EXPECT_FALSE(WritePng((_dir / "taken.png").string(), _image));
    // Joining an empty name leaves a path that ends in a separator and has no file name.
    EXPECT_FALSE(WritePng((_dir / "").string(), _image));
    EXPECT_EQ(log.Lines().size(), 2u);
}

}  // namespace
}  // namespace platform
