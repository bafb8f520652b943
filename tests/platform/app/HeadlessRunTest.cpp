#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Content.h"
#include "platform/app/App.h"
#include "platform/store/Folders.h"

namespace {

namespace fs = std::filesystem;

class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        content::RegisterContent();
        _dir = fs::temp_directory_path() / ("tk-headless-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override {
        platform::Folders::SetPersistentDataPath({});
        fs::remove_all(_dir);
    }

    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "tunnelkin");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        return platform::RunApp(static_cast<int>(argv.size()), argv.data());
    }

    fs::path Write(const std::string& name, const std::string& text) {
        fs::path p = _dir / name;
        std::ofstream(p) << text;
        return p;
    }

    nlohmann::json Read(const fs::path& p) {
        std::ifstream in(p);
        return nlohmann::json::parse(in);
    }

    std::string DataDir() const { return (_dir / "data").string(); }

    fs::path _dir;
};

TEST_F(HeadlessRun, BootSceneReachesGameScene) {
    const auto dump = (_dir / "state.json").string();
    ASSERT_EQ(Run({"--headless", "--data-dir", DataDir(), "--frames", "3", "--dump", dump}), 0);
    EXPECT_EQ(Read(dump)["scene"], "GameScene");
    EXPECT_EQ(Read(dump)["frame"], 3);
}

TEST_F(HeadlessRun, SettingWrittenByOneRunIsInTheNextRunsDump) {
    auto script = Write("prepare.txt", "set QA.Note string hello there\nset QA.Count int 7\nwait 2f\n");
    ASSERT_EQ(Run({"--headless", "--data-dir", DataDir(), "--script", script.string()}), 0);

    const auto dump = (_dir / "second.json").string();
    ASSERT_EQ(Run({"--headless", "--data-dir", DataDir(), "--dump", dump}), 0);
    auto settings = Read(dump)["settings"];
    EXPECT_EQ(settings["QA.Note"]["string"], "hello there");
    EXPECT_EQ(settings["QA.Count"]["int"], 7);
}

TEST_F(HeadlessRun, ScriptEndsTheRunBeforeTheFrameLimitAndViceVersa) {
    auto script = Write("short.txt", "wait 5f\ndump " + (_dir / "mid.json").string() + "\n");
    const auto dump = (_dir / "end.json").string();
    ASSERT_EQ(Run({"--headless", "--data-dir", DataDir(), "--script", script.string(), "--frames", "100",
                   "--dump", dump}),
              0);
    EXPECT_EQ(Read(dump)["frame"], 5);

    auto longScript = Write("long.txt", "wait 100f\n");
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
    bool sawCharacter = false;
    const auto state = Read(dump);
    for (auto& o : state["objects"]) {
        if (!o["components"].contains("Character")) continue;
        sawCharacter = true;
        ASSERT_TRUE(o.contains("screen")) << o.dump();
        // The camera follows from behind: the character stands in the middle third of the picture.
        const float x = o["screen"][0].get<float>();
        const float y = o["screen"][1].get<float>();
        EXPECT_GT(x, 800 / 3.0f);
        EXPECT_LT(x, 2 * 800 / 3.0f);
        EXPECT_GT(y, 0);
        EXPECT_LT(y, 600);
    }
    EXPECT_TRUE(sawCharacter);
}

TEST_F(HeadlessRun, UnknownSceneFails) {
    EXPECT_NE(Run({"--headless", "--data-dir", DataDir(), "--scene", "NoSuchScene"}), 0);
}

}  // namespace
