// The game's collector client against our real collector on this machine: a fresh data folder per
// test, a settings store in it (the outbox lives there), the collector on a free port.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Collector.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Folders.h"
#include "services/AnalyticsEventLog.h"
#include "services/AnalyticsSender.h"
#include "services/CollectorClient.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// One directory per test and per process: the running test's name plus the process id, so test
// processes running side by side do not share an outbox or an event file. It asks gtest for the
// current test, so it can be built only while a test is running.
class TempFolder {
public:
    TempFolder() {
        const char* tmp = std::getenv("TK_TEST_TMP");
        _path = fs::path(tmp ? tmp : "/tmp") /
                ("collector-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "-" + std::to_string(::getpid()));
        // A leftover directory of the same name would bring old outbox rows and event lines into
        // this test, so it is cleared before it is made again.
        fs::remove_all(_path);
        fs::create_directories(_path);
    }
    ~TempFolder() { fs::remove_all(_path); }
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

// One start of the game as far as analytics go: a runtime on the data folder with the sender.
class GameRun {
public:
    // When the constructor returns, the readiness check has ended or five seconds have passed, so
    // a test can read the outcome at once. Everything persistent lies under folder: a second
    // GameRun on the same folder opens the same settings.db and so takes over what the first one
    // left queued.
    GameRun(const fs::path& folder, const std::string& url, double deliverOnClose = 2) {
        platform::RuntimeDef def;
        def.SettingsFile = folder / "settings.db";
        runtime = std::make_unique<platform::Runtime>(def);
        CollectorClientDef client;
        client.Url = url;
        client.ApiKey = "test-key";
        // Retries start at 0.05 s and are capped at 0.2 s, so an outage of a few hundred
        // milliseconds already covers several attempts and delivery resumes soon after the
        // collector is back.
        client.FirstRetrySeconds = 0.05;
        client.MaxRetrySeconds = 0.2;
        client.DeliverOnCloseSeconds = deliverOnClose;
        collector = std::make_shared<CollectorClient>(client);
        platform::Scene& scene = runtime->GetEngine().ActiveScene();
        scene.BeginBatch();
        sender = &scene.CreateObject("Analytics")
                      .AddComponent<AnalyticsSender>(AnalyticsSenderDef{
                          std::make_shared<AnalyticsEventLog>(folder / "analytics"), collector});
        scene.EndBatch();
        // The sender gets its first frame before the wait below.
        runtime->RunFrames(1);
        collector->WaitForCheck(5);
    }
    // A test may call End() itself earlier; resetting the already empty pointer again does
    // nothing. The client is still held by this object while the runtime goes down.
    ~GameRun() { End(); }
    // The end of the run: the sender has its bounded moment to deliver.
    void End() { runtime.reset(); }

    std::unique_ptr<platform::Runtime> runtime;
    std::shared_ptr<CollectorClient> collector;
    // Points into the runtime's scene, so it must not be used once End() has run.
    AnalyticsSender* sender = nullptr;
};

// Parses each stored line, in the order the collector keeps them. A line that is not valid JSON
// makes parse throw, which fails the test.
std::vector<nlohmann::json> Received(const tunnelkin::Collector& c) {
    std::vector<nlohmann::json> out;
    for (const auto& text : c.Events()) out.push_back(nlohmann::json::parse(text));
    return out;
}

// Polls every 10 ms. The condition is tested before the clock, so one that already holds succeeds
// even with a zero limit, and a wait can overrun the limit by one sleep plus one call of done. The
// steady clock keeps changes of the system time out of it.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class CollectorTest : public ::testing::Test {
protected:
    // The collector is built here but not started: each test starts it when it needs it.
    CollectorTest() : collector(tunnelkin::Collector::Options{folder.Path() / "events.jsonl"}) {
        platform::Log::SetQuiet(true);
        // This path is process-wide, so the destructor sets it back to an empty one; otherwise the
        // next test would inherit a folder that is already deleted.
        platform::Folders::SetPersistentDataPath(folder.Path());
    }
    ~CollectorTest() override { platform::Folders::SetPersistentDataPath({}); }

    // Must stay declared before the collector, whose options are made from its path. Destruction
    // runs the other way round, so the collector is gone before its folder is removed.
    TempFolder folder;
    tunnelkin::Collector collector;
};

TEST_F(CollectorTest, ASaleReachesTheCollectorWithItsParametersAsStrings) {
    ASSERT_TRUE(collector.Start());
    GameRun run(folder.Path(), collector.Url());
    ASSERT_TRUE(run.sender->CollectorReady());

    AnalyticsSender::SendEvent(AnalyticsEventType::Buy, "obj", "wall_1");
    // The parameters go in as an integer and a floating-point number and are expected back as the
    // strings "10" and "0.5".
    AnalyticsSender::SendEvent(AnalyticsEventType::Skill, AnalyticsParams{{"power", 10LL}, {"share", 0.5}});
    // Sending goes on apart from the test's own thread, so reading the collector before this wait
    // could find fewer than two events.
    ASSERT_TRUE(run.collector->WaitUntilDelivered(5));

    const auto events = Received(collector);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "Buy");
    EXPECT_EQ(events[0]["properties"], nlohmann::json({{"obj", "wall_1"}}));
    EXPECT_EQ(events[1]["properties"], nlohmann::json({{"power", "10"}, {"share", "0.5"}}));
    const std::string stamp = events[0]["timestamp"];
    // YYYY-MM-DDTHH:MM:SSZ is 10 + 1 + 8 + 1 = 20 characters, so fractions of a second or a
    // numeric zone offset would fail here.
    EXPECT_EQ(stamp.size(), 20u) << stamp;
    EXPECT_EQ(stamp.back(), 'Z') << stamp;

    // The collector's own file holds the same lines, one per event.
    std::ifstream file(folder.Path() / "events.jsonl");
    std::string line;
    int lines = 0;
    while (std::getline(file, line)) ++lines;
    EXPECT_EQ(lines, 2);
}

TEST_F(CollectorTest, ACollectorThatGoesDownAndComesBackLosesNothingAndKeepsTheOrder) {
    ASSERT_TRUE(collector.Start());
    GameRun run(folder.Path(), collector.Url());
    ASSERT_TRUE(run.sender->CollectorReady());
    // Stopped only after the check succeeded: a sender that never became ready queues nothing, and
    // there would be nothing to recover.
    collector.Stop();

    for (const char* obj : {"a", "b", "c"}) AnalyticsSender::SendEvent(AnalyticsEventType::Buy, "obj", obj);
    std::this_thread::sleep_for(300ms);  // a few posts fail meanwhile
    // A failed post has to leave its events queued, so all three still count as pending.
    EXPECT_EQ(run.collector->Pending(), 3u);

    // The client keeps the address it was given at construction, so the restarted collector has to
    // be reachable under that same address.
    ASSERT_TRUE(collector.Start());
    ASSERT_TRUE(run.collector->WaitUntilDelivered(10));
    std::vector<std::string> objs;
    for (const auto& e : Received(collector)) objs.push_back(e["properties"]["obj"]);
    // Comparing the whole list catches a lost, a swapped and a doubled event alike.
    EXPECT_EQ(objs, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(CollectorTest, WhatTheEndOfARunCannotDeliverIsSentAtTheNextStart) {
    ASSERT_TRUE(collector.Start());
    {
        GameRun run(folder.Path(), collector.Url());
        ASSERT_TRUE(run.sender->CollectorReady());
        // Refusing starts after the readiness check, so the event is accepted into the queue and
        // then cannot leave it.
        collector.SetRefuseBatches(true);
        AnalyticsSender::SendEvent(AnalyticsEventType::Gift, "ByTimer", "3");
        const auto start = std::chrono::steady_clock::now();
        run.End();
        // The run's own limit is the default deliverOnClose of 2 s; the other 1.5 s are allowance
        // for shutting the runtime down.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3500ms) << "the end of a run waits 2 s at most";
    }
    EXPECT_TRUE(Received(collector).empty());
    collector.SetRefuseBatches(false);
    // This run sends no event of its own, so whatever arrives was stored by the run before it.
    GameRun next(folder.Path(), collector.Url());
    ASSERT_TRUE(next.collector->WaitUntilDelivered(5));
    const auto events = Received(collector);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "Gift");
    EXPECT_EQ(events[0]["properties"]["ByTimer"], "3");
}

TEST_F(CollectorTest, TheReadinessCheckFailsWithAStatusNameWhenTheCollectorCannotBeUsed) {
    struct Case {
        const char* name;
        std::string url;
        // The name expected right after "Analytics initialization failed: " in the log.
        const char* status;
    };
    // A port nobody listens on: bind one and let it go again.
    tunnelkin::Collector gone(tunnelkin::Collector::Options{});
    ASSERT_TRUE(gone.Start());
    const std::string closed = gone.Url();
    gone.Stop();
    // The three addresses fail in different ways and must stay distinguishable: an empty one, one
    // that was valid until its collector stopped, and a plain http address on another host, which
    // is expected as Refused and not as Unreachable.
    const Case cases[] = {
        {"no address", "", "NotConfigured"},
        {"nobody listening", closed, "Unreachable"},
        {"plain http elsewhere", "http://collector.example.com", "Refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to exist before the GameRun, because the check runs and logs its failure inside that
        // constructor.
        platform::LogCapture capture;
        GameRun run(folder.Path(), c.url);
        EXPECT_FALSE(run.sender->CollectorReady());
        EXPECT_TRUE(capture.Contains(std::string("Analytics initialization failed: ") + c.status));
        AnalyticsSender::SendEvent(AnalyticsEventType::Buy, "obj", "x");
        EXPECT_EQ(run.collector->Pending(), 0u) << "nothing is queued for a collector that never got ready";
    }
}

TEST_F(CollectorTest, AHealthAnswerOtherThan200IsUnavailable) {
    // Under another path the collector answers 404, as any server that is no collector would.
    tunnelkin::Collector stub(tunnelkin::Collector::Options{});
    ASSERT_TRUE(stub.Start());
    platform::LogCapture capture;
    // The server does answer here, which is what separates Unavailable from Unreachable.
    GameRun run(folder.Path(), stub.Url() + "/not-here");
    EXPECT_FALSE(run.sender->CollectorReady());
    EXPECT_TRUE(capture.Contains("Analytics initialization failed: Unavailable"));
}

#ifdef TK_GAME_BINARY
// The real game, killed with SIGKILL after queueing an event and before the collector took it.
pid_t StartGame(const std::vector<std::string>& args, const fs::path& log) {
    std::vector<char*> argv;
    // The argv pointers refer to the characters of these strings, so the list must be complete
    // before the first pointer is taken: a later insertion could move the strings.
    std::vector<std::string> all{TK_GAME_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order they were added: descriptor 1 is opened on the log first, then
    // 2 is made a copy of it. The other way round, errors would go to the test's own output.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, TK_GAME_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error code. Callers must check for a positive id before using it,
    // since kill with -1 addresses every process the user may signal.
    return rc == 0 ? pid : -1;
}

// Looks into the game's database from outside over a separate read-only connection. A missing
// file, a missing table or a failed query counts as 0, so polling can begin before the game has
// created anything; 0 therefore means empty or not readable.
std::size_t OutboxRows(const fs::path& db) {
    sqlite3* raw = nullptr;
    std::size_t rows = 0;
    if (sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(raw, "SELECT COUNT(*) FROM analytics_outbox", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            rows = static_cast<std::size_t>(sqlite3_column_int64(s, 0));
        // Finalizing a null statement does nothing, so this also fits a failed prepare. The
        // connection is closed after a failed open too, since SQLite usually hands out a handle
        // even then.
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(raw);
    return rows;
}

TEST_F(CollectorTest, AGameKilledAfterQueueingAndBeforeSendingLosesNothing) {
    ASSERT_TRUE(collector.Start());
    // Set before the game starts, so the event has no chance to be delivered ahead of the kill.
    collector.SetRefuseBatches(true);
    const fs::path data = folder.Path() / "data";
    fs::create_directories(data);
    {
        // The inner block closes the stream, so the script is completely on disk before the game
        // reads it.
        std::ofstream script(folder.Path() / "queue.txt");
        // The long last wait keeps the game alive until the signal ends it.
        script << "wait 2f\nanalytics Buy obj wall_killed\nwait 100000s\n";
    }
    const pid_t game =
        StartGame({"--headless", "--scene", "GameScene", "--data-dir", data.string(), "--script",
                   (folder.Path() / "queue.txt").string(), "--analytics-url", collector.Url()},
                  folder.Path() / "first.log");
    ASSERT_GT(game, 0);
    // Kept in a variable and asserted further down: an assertion here would leave the test with
    // the game still running and never waited for.
    const bool queued = WaitFor([&] { return OutboxRows(data / "settings.db") == 1; }, 60s);
    ::kill(game, SIGKILL);
    int status = 0;
    ::waitpid(game, &status, 0);
    ASSERT_TRUE(queued) << "the event never reached the outbox";
    // Death by signal shows that the game did not end on its own, where closing could have
    // delivered or stored the event.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(Received(collector).empty());

    collector.SetRefuseBatches(false);
    {
        std::ofstream script(folder.Path() / "next.txt");
        // Nothing is queued by this script, so the one event received must come from the outbox
        // the killed game left in the same data folder.
        script << "wait 2f\n";
    }
    const pid_t next =
        StartGame({"--headless", "--scene", "GameScene", "--data-dir", data.string(), "--script",
                   (folder.Path() / "next.txt").string(), "--analytics-url", collector.Url()},
                  folder.Path() / "next.log");
    ASSERT_GT(next, 0);
    ::waitpid(next, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto events = Received(collector);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "Buy");
    EXPECT_EQ(events[0]["properties"]["obj"], "wall_killed");
    // Delivered events leave the outbox; a row left here would be sent again at the next start.
    EXPECT_EQ(OutboxRows(data / "settings.db"), 0u);
}
#endif

#ifdef TK_QA_DIR
// A new player's whole first loop, played by the tutorial's QA script in a fresh data folder, reports
// every stage of the tutorial to the collector, in order.
TEST_F(CollectorTest, TheWholeTutorialSendsItsStagesInOrder) {
    ASSERT_TRUE(collector.Start());
    const fs::path data = folder.Path() / "data";
    fs::create_directories(data);
    const pid_t game = StartGame({"--headless", "--seed", "1", "--data-dir", data.string(), "--script",
                                  std::string(TK_QA_DIR) + "/tutorial_first_loop.txt", "--analytics-url",
                                  collector.Url(), "--analytics-key", "test-key"},
                                 folder.Path() / "tutorial.log");
    ASSERT_GT(game, 0);
    int status = 0;
    ::waitpid(game, &status, 0);
    // WEXITSTATUS has a meaning only after a normal exit, hence the WIFEXITED test before it.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the script failed; see " << (folder.Path() / "tutorial.log");
    std::vector<std::string> stages;
    // Stage "3_1" is left out of the comparison, so whether and where it arrives does not matter;
    // the five others must come once each and in order.
    for (const auto& e : Received(collector))
        if (e["event"] == "Tutorial" && e["properties"]["stage"] != "3_1")
            stages.push_back(e["properties"]["stage"].get<std::string>());
    EXPECT_EQ(stages, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}
#endif

}  // namespace
