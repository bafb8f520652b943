/*
 * Tests which folders Folders hands out for saved data and for read-only assets, and when it
 * creates them. Each test sets an override or an environment variable, asks for the path and
 * compares it with one inside its own temporary folder. Overrides are process-wide state, so the
 * fixture clears them around each test. After changing the environment a test calls a setter
 * before it reads the path, so that the new value is picked up.
 */
#include "platform/store/Folders.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace platform {
namespace {
namespace fs = std::filesystem;

// Sets or unsets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
        // Copied into a string before Apply runs, because setenv or unsetenv may invalidate the
        // pointer getenv returned. A variable that was not set leaves _old without a value, so the
        // destructor unsets it again rather than setting it to an empty string.
        if (const char* old = std::getenv(name)) _old = old;
        Apply(value);
    }
    ~ScopedEnv() { Apply(_old); }
    // A copy would restore the old value a second time, at the end of its own scope.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Apply(const std::optional<std::string>& v) {
        if (v)
            setenv(_name, v->c_str(), 1);
        else
            unsetenv(_name);
    }
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* _name;
    std::optional<std::string> _old;
};

class FoldersTest : public ::testing::Test {
protected:
    // The folders are process-wide; every test starts from and leaves the defaults.
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        Folders::SetPersistentDataPath({});
        Folders::SetReadOnlyDataPath({});
    }
    tk_test::TempDir _tmp;
};

TEST_F(FoldersTest, PersistentOverrideIsUsedAndCreated) {
    fs::path dir = _tmp.Path() / "nested" / "data";
    Folders::SetPersistentDataPath(dir);
    EXPECT_EQ(Folders::PersistentDataPath(), dir);
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(FoldersTest, PersistentOverrideRelativePathIsMadeAbsolute) {
    fs::path oldCwd = fs::current_path();
    fs::current_path(_tmp.Path());
    Folders::SetPersistentDataPath("some/dir");
    fs::current_path(oldCwd);  // a later change of folder must not move the data folder
    fs::path got = Folders::PersistentDataPath();
    EXPECT_TRUE(got.is_absolute()) << got;
    EXPECT_TRUE(fs::is_directory(_tmp.Path() / "some" / "dir"));
    // current_path may report the folder with its links resolved, so the two are compared as the
    // same folder on disk, not as equal text.
    EXPECT_TRUE(fs::equivalent(got, _tmp.Path() / "some" / "dir")) << got;
}

struct DefaultCase {
    const char* name;
    std::optional<std::string> xdg;  // nullopt: unset
    bool xdgInTemp;                  // xdg names a folder inside the test's temp folder
    fs::path expectedUnderHome;      // empty: expected under XDG_DATA_HOME
};

TEST_F(FoldersTest, PersistentDefaultFollowsXdgThenHome) {
    const DefaultCase cases[] = {
        {"xdg set", "xdg", true, {}},
        {"xdg unset", std::nullopt, false, ".local/share/tunnelkin"},
        {"xdg empty", "", false, ".local/share/tunnelkin"},
        {"xdg relative is ignored", "relative/xdg", false, ".local/share/tunnelkin"},
    };
    fs::path home = _tmp.Path() / "home";
    ScopedEnv homeEnv("HOME", home.string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::string> xdg = c.xdg;
        if (xdg && c.xdgInTemp) xdg = (_tmp.Path() / *xdg).string();
        // Lives for one round of the loop, so the variable is put back before the next case sets
        // its own.
        ScopedEnv xdgEnv("XDG_DATA_HOME", xdg);
        Folders::SetPersistentDataPath({});  // picks up the environment afresh

        // The first case expects xdg/tunnelkin in the temp folder, the other three
        // home/.local/share/tunnelkin. *xdg is read only in the first case, where it has a value.
        fs::path expected =
            c.expectedUnderHome.empty() ? fs::path(*xdg) / "tunnelkin" : home / c.expectedUnderHome;
        EXPECT_EQ(Folders::PersistentDataPath(), expected);
        EXPECT_TRUE(fs::is_directory(expected));
    }
}

TEST_F(FoldersTest, OverrideWinsOverEnvironmentAndEmptyRestoresDefault) {
    fs::path xdg = _tmp.Path() / "xdg";
    ScopedEnv xdgEnv("XDG_DATA_HOME", xdg.string());
    Folders::SetPersistentDataPath(_tmp.Path() / "cli");
    EXPECT_EQ(Folders::PersistentDataPath(), _tmp.Path() / "cli");
    Folders::SetPersistentDataPath({});
    EXPECT_EQ(Folders::PersistentDataPath(), xdg / "tunnelkin");
}

TEST_F(FoldersTest, ReadOnlyPathFromOverrideAndEnvironment) {
    fs::path assets = _tmp.Path() / "my-assets";
    // The folder has to exist: a variable that names a missing one is ignored, as the last test
    // shows.
    fs::create_directories(assets);
    {
        ScopedEnv env("TUNNELKIN_ASSETS", assets.string());
        Folders::SetReadOnlyDataPath({});
        EXPECT_EQ(Folders::ReadOnlyDataPath(), assets);

        fs::path other = _tmp.Path() / "other";
        Folders::SetReadOnlyDataPath(other);
        EXPECT_EQ(Folders::ReadOnlyDataPath(), other);
        EXPECT_FALSE(fs::exists(other)) << "the read-only folder is never created";
    }
}

TEST_F(FoldersTest, ReadOnlyEnvironmentPointingNowhereIsIgnored) {
    ScopedEnv env("TUNNELKIN_ASSETS", (_tmp.Path() / "missing").string());
    Folders::SetReadOnlyDataPath({});
    EXPECT_NE(Folders::ReadOnlyDataPath(), _tmp.Path() / "missing");
}

}  // namespace
}  // namespace platform
