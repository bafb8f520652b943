/*
 * Starts the game without a window, inside the test process, by handing command-line arguments to
 * RunApp. A run is judged by its exit code, by what it logged or printed, and by the JSON dump of
 * its final state; script files supply waits, input, settings and expectations. Each test has a
 * temporary folder of its own. Runs that use the same data folder see each other's stored
 * settings, so their order matters. Hooks and limits set for the whole process have to be put
 * back, because later tests run in the same process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "../net/TestHttpServer.h"
#include "BalanceServer.h"
#include "Content.h"
#include "platform/app/App.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/store/Folders.h"
#include "platform/store/SafeFile.h"
#include "platform/store/Settings.h"

namespace {

namespace fs = std::filesystem;

class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        content::RegisterContent();
        // The process id keeps test programs running at the same time apart, and the test's name
        // separates the tests of one program. The folder is still removed first, as a killed run
        // may have left one under the same name.
        _dir = fs::temp_directory_path() / ("tk-headless-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override {
        // The data path belongs to the whole process, so it is cleared here; otherwise the next
        // test would start with a path into a deleted folder.
        platform::Folders::SetPersistentDataPath({});
        fs::remove_all(_dir);
    }

    // Takes the arguments by value because RunApp wants writable char pointers, which point into
    // these strings. The program name must be inserted before the pointers are collected, since
    // the insertion moves the strings.
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "tunnelkin");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        return platform::RunApp(static_cast<int>(argv.size()), argv.data());
    }

    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is returned to a run.
    fs::path Write(const std::string& name, const std::string& text) {
        fs::path p = _dir / name;
        std::ofstream(p) << text;
        return p;
    }

    // A missing or broken dump makes the parser throw, which fails the test at once.
    nlohmann::json Read(const fs::path& p) {
        std::ifstream in(p);
        return nlohmann::json::parse(in);
    }

    std::string DataDir() const { return (_dir / "data").string(); }

    fs::path _dir;
};

TEST_F(HeadlessRun, BootSceneReachesGameScene) {
    const auto dump = (_dir / "state.json").string();
    // No scene is named, so the run begins with the default one and has to reach GameScene by
    // itself within three frames.
    ASSERT_EQ(Run({"--headless", "--data-dir", DataDir(), "--frames", "3", "--dump", dump}), 0);
    EXPECT_EQ(Read(dump)["scene"], "GameScene");
    EXPECT_EQ(Read(dump)["frame"], 3);
}

TEST_F(HeadlessRun, SettingWrittenByOneRunIsInTheNextRunsDump) {
    // The string value contains a space: everything after the type up to the end of the line
    // belongs to it.
    auto script = Write("prepare.txt", "set QA.Note string hello there\nset QA.Count int 7\nwait 2f\n");
    ASSERT_EQ(Run({"--headless", "--data-dir", DataDir(), "--script", script.string()}), 0);

    // The second run has no script, so the values in its dump can only come from the stored
    // settings.
    const auto dump = (_dir / "second.json").string();
    ASSERT_EQ(Run({"--headless", "--data-dir", DataDir(), "--dump", dump}), 0);
    auto settings = Read(dump)["settings"];
    EXPECT_EQ(settings["QA.Note"]["string"], "hello there");
    EXPECT_EQ(settings["QA.Count"]["int"], 7);
}

TEST_F(HeadlessRun, ScriptEndsTheRunBeforeTheFrameLimitAndViceVersa) {
    auto script = Write("short.txt", "wait 5f\ndump " + (_dir / "mid.json").string() + "\n");
    const auto dump = (_dir / "end.json").string();
    // The script is over after 5 frames, long before the limit of 100, so the earlier of the two
    // ends the run.
    ASSERT_EQ(Run({"--headless", "--data-dir", DataDir(), "--script", script.string(), "--frames", "100",
                   "--dump", dump}),
              0);
    EXPECT_EQ(Read(dump)["frame"], 5);

    auto longScript = Write("long.txt", "wait 100f\n");
    // Here the limit comes first: 0.5 s gives 30 frames, which is 60 steps to the second, and the
    // script would still wait for 70 more.
    ASSERT_EQ(Run({"--headless", "--data-dir", DataDir(), "--script", longScript.string(), "--seconds", "0.5",
                   "--dump", dump}),
              0);
    EXPECT_EQ(Read(dump)["frame"], 30);
}

TEST_F(HeadlessRun, MalformedScriptFailsBeforeRunning) {
    auto script = Write("bad.txt", "wait 1f\nfly away\n");
    testing::internal::CaptureStderr();
    const int rc = Run({"--headless", "--data-dir", DataDir(), "--script", script.string()});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(rc, 0);
    EXPECT_NE(err.find(":2: unknown command 'fly'"), std::string::npos) << err;
}

TEST_F(HeadlessRun, DeleteRemovesAStoredKey) {
    // Two keys are stored so that the second can show that delete removes the named key alone.
    auto set = Write("set.txt", "set Gone int 1\nset Kept float 0.5\n");
    ASSERT_EQ(Run({"--headless", "--data-dir", DataDir(), "--script", set.string()}), 0);
    auto del = Write("del.txt", "delete Gone\n");
    const auto dump = (_dir / "d.json").string();
    ASSERT_EQ(Run({"--headless", "--data-dir", DataDir(), "--script", del.string(), "--dump", dump}), 0);
    auto settings = Read(dump)["settings"];
    EXPECT_FALSE(settings.contains("Gone"));
    EXPECT_FLOAT_EQ(settings["Kept"]["float"].get<float>(), 0.5f);
}

TEST_F(HeadlessRun, ObjectsInFrontOfTheMainCameraGetScreenPositions) {
    const auto dump = (_dir / "screen.json").string();
    ASSERT_EQ(Run({"--headless", "--data-dir", DataDir(), "--scene", "GameScene", "--width", "800",
                   "--height", "600", "--frames", "5", "--dump", dump}),
              0);
    // Without this flag the test would pass if the dump had no character, because the loop would
    // check nothing.
    bool sawCharacter = false;
    // The dump is kept in a variable because the loop holds references into it. Looping directly
    // over a part of the temporary returned by Read would leave them dangling.
    const auto state = Read(dump);
    for (auto& o : state["objects"]) {
        if (!o["components"].contains("Character")) continue;
        sawCharacter = true;
        ASSERT_TRUE(o.contains("screen")) << o.dump();
        // The camera follows from behind: the character stands in the middle third of the picture.
        const float x = o["screen"][0].get<float>();
        const float y = o["screen"][1].get<float>();
        // For a width of 800 the middle third runs from about 267 to 533.
        EXPECT_GT(x, 800 / 3.0f);
        EXPECT_LT(x, 2 * 800 / 3.0f);
        EXPECT_GT(y, 0);
        EXPECT_LT(y, 600);
    }
    EXPECT_TRUE(sawCharacter);
}

// Directory iteration has no fixed order, so the names are sorted to make two listings comparable.
// Only paths are compared, not what the files contain.
std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(HeadlessRun, ASecondGameOnTheSameDataFolderRefusesBeforeTouchingAnyFile) {
    const fs::path db = fs::path(DataDir()) / "settings.db";
    platform::RuntimeDef def;
    def.SettingsFile = db;
    // The first runtime keeps the data folder until it is reset further down, so everything in
    // between meets a folder in use.
    auto first = std::make_unique<platform::Runtime>(def);
    platform::Settings::SetInt("coins", 3);
    {
        // The block destroys the refused runtime before the next check, as its end must not close
        // the settings store that the first one has open.
        platform::Runtime second(def);
        EXPECT_TRUE(second.DataFolderInUse());
    }
    EXPECT_EQ(platform::Settings::File(), db) << "the first game's store stays open";
    // This write comes after the refusal. Reading 4 at the end shows that the first game could
    // still save.
    platform::Settings::SetInt("coins", 4);

    // The listing is taken while the first game is running, so its own files are already in it and
    // any difference comes from the refused run.
    const auto before = Listing(DataDir());
    const auto dump = (_dir / "second.json").string();
    testing::internal::CaptureStderr();
    const int rc = Run({"--headless", "--data-dir", DataDir(), "--frames", "3", "--dump", dump});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(rc, 0);
    EXPECT_NE(err.find(DataDir()), std::string::npos) << err;
    EXPECT_NE(err.find("in use"), std::string::npos) << err;
    // A refused run must not write its dump either, although the dump's path lies outside the data
    // folder.
    EXPECT_FALSE(fs::exists(dump));
    EXPECT_EQ(Listing(DataDir()), before);

    // Ending the first runtime frees the folder, and the same command line then succeeds.
    first.reset();
    ASSERT_EQ(Run({"--headless", "--data-dir", DataDir(), "--frames", "1", "--dump", dump}), 0);
    EXPECT_EQ(Read(dump)["settings"]["coins"]["int"], 4);
}

// A write that cannot be committed fails the run loudly, and the dump says what was not saved.
TEST_F(HeadlessRun, SettingsThatCouldNotBeSavedFailTheRunAndAreListed) {
    // This run creates the settings database that the test then locks through a connection of its
    // own.
    ASSERT_EQ(Run({"--headless", "--data-dir", DataDir(), "--frames", "1"}), 0);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((fs::path(DataDir()) / "settings.db").c_str(), &raw), SQLITE_OK);
    // The owner closes the connection even when an assertion leaves the test early. Closing also
    // ends the open transaction and with it the lock.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> other(raw, &sqlite3_close_v2);
    // BEGIN IMMEDIATE takes SQLite's write lock at once and not at the first write, so the game's
    // connection can read but not commit.
    ASSERT_EQ(sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The budget is cut to 100 ms so the run gives up soon. It applies to the whole process and is
    // therefore raised again right after the run, before any check.
    platform::Settings::SetWriteRetryBudget(std::chrono::milliseconds(100));

    auto script = Write("set.txt", "set QA.Blocked int 5\nwait 1f\n");
    const auto dump = (_dir / "blocked.json").string();
    platform::LogCapture log;
    const int rc = Run({"--headless", "--data-dir", DataDir(), "--script", script.string(), "--dump", dump});
    platform::Settings::SetWriteRetryBudget(std::chrono::milliseconds(5000));
    EXPECT_NE(rc, 0);
    EXPECT_TRUE(log.Contains("'QA.Blocked'"));
    const auto state = Read(dump);
    EXPECT_EQ(state["settings"]["QA.Blocked"]["int"], 5) << "the run went on with the value";
    const auto& unsaved = state["unsavedSettings"];
    EXPECT_NE(std::find(unsaved.begin(), unsaved.end(), "QA.Blocked"), unsaved.end()) << unsaved.dump();
}

TEST_F(HeadlessRun, BadNumbersAndFilesOnTheCommandLineAreRefused) {
    const auto script = Write("ok.txt", "wait 1f\n").string();
    // 18446744073709551616 is 2^64, one more than a 64-bit seed can hold, and "12abc" starts as a
    // number but does not end as one. /dev/zero never ends, so a script reader without a limit
    // would not return from it, and the last case is a folder.
    const std::vector<std::vector<std::string>> cases = {
        {"--seconds", "-1"},         {"--seconds", "nan"},   {"--seconds", "-inf"},
        {"--seconds", "inf"},        {"--seconds", "1e300"}, {"--frames", "-2"},
        {"--frames", "1e3"},         {"--seed", "-1"},       {"--seed", "18446744073709551616"},
        {"--seed", "12abc"},         {"--data-dir", ""},     {"--script", "/dev/zero"},
        {"--script", _dir.string()},
    };
    for (const auto& extra : cases) {
        std::vector<std::string> args{"--headless"};
        // The case that tests --data-dir brings its own value, so the usual one is left out to
        // avoid giving the option twice.
        if (extra[0] != "--data-dir") args.insert(args.end(), {"--data-dir", DataDir()});
        args.insert(args.end(), extra.begin(), extra.end());
        testing::internal::CaptureStderr();
        const int rc = Run(args);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rc, 2) << extra[0] << " " << extra[1];
        // For bad script files only the exit code is checked, since the message need not name the
        // option.
        if (extra[0] != "--script") {
            EXPECT_NE(err.find(extra[0]), std::string::npos) << "the message names the option: " << err;
        }
    }
    // The file is 2 MiB of empty lines and contains no bad command, so its size is the only reason
    // to refuse it.
    const auto big = Write("big.txt", std::string(2 << 20, '\n'));
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run({"--headless", "--data-dir", DataDir(), "--script", big.string()}), 2);
    testing::internal::GetCapturedStderr();
    // The largest 64-bit seed is still valid, so the limit lies exactly between this value and the
    // refused one above.
    EXPECT_EQ(Run({"--headless", "--data-dir", DataDir(), "--seed", "18446744073709551615", "--seconds",
                   "0.05", "--script", script}),
              0);
}

// Waits that would never end (nan, inf) are refused; a wait while the game is paused still ends.
TEST_F(HeadlessRun, ScriptWaitsThatWouldHangAreRefused) {
    // The number parser may accept "inf" and "nan", so the wait command has to turn them away
    // itself. Exit code 2 is the one the other refused inputs give.
    for (const char* wait : {"wait infs\n", "wait nans\n", "wait -1s\n"}) {
        auto script = Write("hang.txt", wait);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Run({"--headless", "--data-dir", DataDir(), "--script", script.string()}), 2) << wait;
        testing::internal::GetCapturedStderr();
    }
}

// A full disk leaves no truncated file: an earlier dump stays whole and the run fails.
TEST_F(HeadlessRun, ADumpToAFullDiskFailsAndKeepsTheOldFile) {
    const fs::path dump = _dir / "state.json";
    ASSERT_EQ(Run({"--headless", "--data-dir", DataDir(), "--frames", "1", "--dump", dump.string()}), 0);
    const auto before = Read(dump);
    std::size_t room = 100;  // bytes left on the "disk"
    // The hook behaves as a filling disk does: it writes what still fits, returns that short
    // count, and fails with ENOSPC on the next call. A dump of 300 bytes would get 100 through
    // before the error, which is how a truncated file could arise.
    platform::SetRawWriteForTesting([&](int fd, const void* data, std::size_t size) -> ssize_t {
        if (room == 0) {
            errno = ENOSPC;
            return -1;
        }
        const std::size_t n = std::min(size, room);
        room -= n;
        return ::write(fd, data, n);
    });
    platform::LogCapture log;
    auto script = Write("mid.txt", "dump " + (_dir / "mid#1.json").string() + "\n");
    const int mid = Run({"--headless", "--data-dir", DataDir(), "--script", script.string()});
    // The room is given back so that the second run also fails partway through its file and not at
    // the first byte.
    room = 100;
    const int end = Run({"--headless", "--data-dir", DataDir(), "--frames", "2", "--dump", dump.string()});
    // The hook acts on the whole process and refers to a local variable, so it must be removed
    // before the test ends.
    platform::SetRawWriteForTesting(nullptr);
    EXPECT_NE(mid, 0);
    EXPECT_NE(end, 0);
    EXPECT_FALSE(fs::exists(_dir / "mid#1.json"));
    EXPECT_EQ(Read(dump), before) << "the old dump is intact";
    EXPECT_TRUE(log.Contains(dump.string()));
    // The search covers the folder that holds both dumps, so a leftover from either failed run
    // would be found.
    for (const auto& e : fs::directory_iterator(_dir))
        EXPECT_EQ(e.path().string().find(".tmp-"), std::string::npos)
            << "no temporary file left: " << e.path();
}

TEST_F(HeadlessRun, WarpPutsTheCharacterAtAPositionAtRest) {
    // The first wait gives the game scene time to load its character, and the second gives the
    // character time to come to rest after the move.
    auto script = Write("warp.txt", "wait 10f\nwarp 8 1 -8\nwait 20f\n");
    const auto dump = (_dir / "warp.json").string();
    ASSERT_EQ(Run({"--headless", "--data-dir", DataDir(), "--script", script.string(), "--dump", dump}), 0);
    bool sawCharacter = false;
    const auto state = Read(dump);
    for (auto& o : state["objects"]) {
        if (!o["components"].contains("Character")) continue;
        sawCharacter = true;
        const auto& character = o["components"]["Character"];
        EXPECT_NEAR(character["position"][0].get<float>(), 8, 0.05f);
        // The height has a wider margin than the two ground axes because the character may settle
        // a little after the warp.
        EXPECT_NEAR(character["position"][1].get<float>(), 1, 0.15f);
        EXPECT_NEAR(character["position"][2].get<float>(), -8, 0.05f);
        // Only the horizontal speeds are checked, as a rest at the target is what the warp
        // promises.
        EXPECT_LT(std::fabs(character["velocity"][0].get<float>()), 0.05f);
        EXPECT_LT(std::fabs(character["velocity"][2].get<float>()), 0.05f);
    }
    EXPECT_TRUE(sawCharacter);
    // Before the game scene is there, a warp has no character to move and stops the run.
    auto early = Write("early.txt", "warp 0 1 0\n");
    EXPECT_NE(Run({"--headless", "--data-dir", DataDir(), "--script", early.string()}), 0);
}

// A scripted pointer moves as a real one does, so a right drag turns the camera and a bare move
// does not.
TEST_F(HeadlessRun, AScriptedRightDragTurnsTheCamera) {
    struct Case {
        const char* what;
        const char* script;
        bool turns;
    };
    // Both scripts move the pointer from 900 to 500 at the same height, so the held right button
    // is what sets them apart. The waits of one frame put press, moves and release into separate
    // frames.
    const Case cases[] = {
        {"right drag",
         "wait 30f\nmouse move 900 400\nwait 1f\nmouse right down\nwait 1f\nmouse move 700 400\nwait 1f\n"
         "mouse move 500 400\nwait 1f\nmouse right up\nwait 5f\n",
         true},
        {"bare move", "wait 30f\nmouse move 900 400\nwait 1f\nmouse move 500 400\nwait 6f\n", false},
    };
    for (const Case& c : cases) {
        auto script = Write("drag.txt", c.script);
        const auto dump = (_dir / "drag.json").string();
        ASSERT_EQ(Run({"--headless", "--data-dir", DataDir(), "--script", script.string(), "--dump", dump}),
                  0)
            << c.what;
        bool sawRig = false;
        const auto state = Read(dump);
        for (auto& o : state["objects"]) {
            if (!o["components"].contains("OrbitCameraRig")) continue;
            sawRig = true;
            // The turn is measured from the angle's starting value of 0. The bare move must leave
            // it at exactly 0, while the drag has to change it by more than 1 in either direction.
            const float horizontal = o["components"]["OrbitCameraRig"]["horizontal"].get<float>();
            if (c.turns)
                EXPECT_GT(std::fabs(horizontal), 1.0f) << c.what;
            else
                EXPECT_EQ(horizontal, 0.0f) << c.what;
        }
        EXPECT_TRUE(sawRig) << c.what;
    }
}

// A script finds a button wherever the layout puts it: UI elements report their pixel rectangle.
TEST_F(HeadlessRun, UiElementsReportTheirScreenRectangle) {
    const auto dump = (_dir / "ui.json").string();
    ASSERT_EQ(Run({"--headless", "--data-dir", DataDir(), "--scene", "GameScene", "--width", "1280",
                   "--height", "720", "--frames", "3", "--dump", dump}),
              0);
    bool sawJump = false;
    const auto state = Read(dump);
    for (auto& o : state["objects"]) {
        if (o["path"] != "Hud/JumpButton") continue;
        sawJump = true;
        const auto& rect = o["components"]["RectTransform"];
        const float minX = rect["screenMin"][0], minY = rect["screenMin"][1];
        const float maxX = rect["screenMax"][0], maxY = rect["screenMax"][1];
        // At 1280 by 720 the button must start right of x = 768 and end below y = 360, so it lies
        // fully in the lower right part of the picture.
        EXPECT_GT(minX, 1280 * 0.6f);  // bottom right, origin bottom left
        EXPECT_LT(maxY, 720 * 0.5f);
        EXPECT_GT(maxX, minX);
        EXPECT_GT(maxY, minY);
        EXPECT_FLOAT_EQ(rect["screenCenter"][0].get<float>(), (minX + maxX) / 2);
        EXPECT_FLOAT_EQ(rect["screenCenter"][1].get<float>(), (minY + maxY) / 2);
    }
    EXPECT_TRUE(sawJump);
}

// The balance download is answered slowly or at once: after the same frames the run is the same,
// and the download is in it.
TEST_F(HeadlessRun, ASlowBalanceServerGivesTheSameRunAsAFastOne) {
    tunnelkin::BalanceServer::Options sheets;
    sheets.folder = platform::Folders::ReadOnlyDataPath() / "resources" / "Purchases";
    tunnelkin::BalanceServer fast(sheets);
    ASSERT_TRUE(fast.Start());
    // The slow server answers with the sheets of the fast one after a delay of 0.4 s, so both runs
    // get the same data and differ in timing alone. It refers to the fast server, which has to
    // outlive it and is therefore declared first.
    tk_test::TestHttpServer slow([&fast](const httplib::Request& request, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        auto text = fast.SheetText(std::stoll(request.get_param_value("gid")));
        if (text)
            response.set_content(*text, "text/csv");
        else
            response.status = 404;
    });
    // Each run has its own data folder, so nothing stored by the first can help the second. The
    // seed and the number of frames are the same for both.
    auto runWith = [&](const std::string& host, const std::string& name) {
        const auto dump = (_dir / (name + ".json")).string();
        EXPECT_EQ(Run({"--headless", "--data-dir", (_dir / name).string(), "--seed", "7", "--balance-host",
                       host, "--frames", "40", "--dump", dump}),
                  0)
            << name;
        auto state = Read(dump);
        // What differs on purpose: the servers' addresses, and the analytics log inside each run's
        // own data folder.
        for (auto& o : state["objects"]) {
            if (o["components"].contains("DataUpdater")) o["components"]["DataUpdater"].erase("host");
            if (o["components"].contains("AnalyticsSender"))
                o["components"]["AnalyticsSender"].erase("logFile");
        }
        return state;
    };
    const auto quick = runWith(fast.Url(), "fast");
    const auto late = runWith(slow.Url(), "slow");
    bool sawUpdater = false;
    for (const auto& o : late["objects"]) {
        if (!o["components"].contains("DataUpdater")) continue;
        sawUpdater = true;
        // The comparison below would also hold if neither run had received its data, so the slow
        // run is checked for having synced.
        EXPECT_EQ(o["components"]["DataUpdater"]["Synced"], true);
    }
    EXPECT_TRUE(sawUpdater);
    // The dumps are compared to a plain bool so that a failure prints their differences and not
    // two complete states.
    EXPECT_TRUE(quick == late) << nlohmann::json::diff(quick, late).dump();
}

TEST_F(HeadlessRun, UnknownOptionsMissingValuesAndRefusedHostsExitWithTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    // Two cases lack their value. The host "localhost.example" only begins like the local
    // machine's name, so a check of the prefix alone would let it through. A width of 3 is a
    // proper number but too small.
    const Case cases[] = {
        {{"--no-such-option"}, "--no-such-option"},
        {{"--frames"}, "--frames"},
        {{"--scene"}, "--scene"},
        {{"--balance-host", "http://example.com"}, "--balance-host"},
        {{"--balance-host", "http://localhost.example:8765"}, "--balance-host"},
        {{"--width", "3"}, "--width"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--headless", "--data-dir", DataDir()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const int rc = Run(args);
        // Both streams are joined because the message may go to either, and both captures have to
        // be ended before the next case starts its own.
        const std::string out =
            testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(rc, 2) << c.args[0];
        EXPECT_NE(out.find(c.named), std::string::npos) << "the message names the option: " << out;
    }
    testing::internal::CaptureStdout();
    // Asking for help is no error, so it exits with 0 where the cases above exit with 2.
    EXPECT_EQ(Run({"--help"}), 0);
    testing::internal::GetCapturedStdout();
}

TEST_F(HeadlessRun, UnknownSceneFails) {
    // The name is known to be wrong only once scenes are looked up, so any failing code is
    // accepted here, not 2 in particular.
    EXPECT_NE(Run({"--headless", "--data-dir", DataDir(), "--scene", "NoSuchScene"}), 0);
}

}  // namespace

namespace {

// What a QA script's expectations see is the dump's state; a line that does not hold ends the run
// with a failure, whatever follows it.
TEST_F(HeadlessRun, ExpectationsHoldOrFailTheRunWithTheValueSeen) {
    struct Case {
        const char* line;
        int exitCode;
        const char* logged;  // part of the error line, when the run fails
    };
    // A path such as position.1 picks an array element by its index, here the height. An object
    // name with a space needs quotes. The failing cases cover a value that differs, a missing
    // object, a missing field, and a text compared with a number, each with its own message.
    const Case cases[] = {
        {"expect Character Character.grounded == true", 0, ""},
        {"expect Character position.1 > 0", 0, ""},
        {"expect Hud/Wallet/CoinsCounter WalletCounter.currency == Coins", 0, ""},
        {"expect \"Main Camera\" ZoomControls.middleRadius >= 1", 0, ""},
        {"expect Hud/Wallet/CoinsCounter RectTransform.screenMin.0 > 0", 0, ""},
        {"expect Hud/Wallet/CoinsCounter WalletCounter.amount > 0", 1, "WalletCounter.amount is 0.0"},
        {"expect Character Character.state != Character+IdleState", 1,
         "Character.state is \"Character+IdleState\""},
        {"expect Nowhere Character.grounded == true", 1, "no object 'Nowhere'"},
        {"expect Character Character.nothing == 1", 1, "'Character' has no 'Character.nothing'"},
        {"expect Character Character.state < 3", 1, "cannot compare"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The first second lets the scene start and the character land before the line is judged.
        // The wait after it gives the run something left to do, which must not hide a failure.
        auto script = Write("expect.txt", std::string("wait 1s\n") + c.line + "\nwait 1f\n");
        platform::LogCapture log;
        EXPECT_EQ(Run({"--headless", "--data-dir", DataDir(), "--script", script.string()}), c.exitCode);
        if (c.exitCode != 0) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
    // The operator does not exist, so the script is refused for its form, unlike the lines above
    // that are well formed but do not hold.
    auto bad = Write("bad.txt", "expect Character Character.grounded ~ true\n");
    EXPECT_NE(Run({"--headless", "--data-dir", DataDir(), "--script", bad.string()}), 0);
}

// A touch aimed at a path lands where the element or object is on the screen: the Jump button
// makes the miner jump wherever the layout puts it.
TEST_F(HeadlessRun, ATouchAimedAtAnElementPressesIt) {
    // The last line is meant to fail and gives the exit code of 1. An expectation that did not
    // hold would give the same code, so the log has to tell the two apart.
    auto script = Write("jump.txt",
                        "wait 1s\n"
                        "touch 1 down @Hud/JumpButton\nwait 3f\ntouch 1 up\nwait 6f\n"
                        "expect Character Character.grounded == false\n"
                        "touch 2 down @NoSuchButton\n");
    platform::LogCapture log;
    EXPECT_EQ(Run({"--headless", "--data-dir", DataDir(), "--script", script.string()}), 1);
    EXPECT_TRUE(log.Contains("'NoSuchButton' is no object on the screen"));
    // No message about the character means that its expectation held, so it was off the ground a
    // few frames after the button was released.
    EXPECT_FALSE(log.Contains("expected Character"));
}

}  // namespace
