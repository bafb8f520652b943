// A game killed at any moment (the system ends it, the battery dies) keeps an exact prefix of the
// writes it made: every write up to some point, none after it, groups whole, and nothing older
// than the last 100 ms lost.
#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/store/Settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <new>
#include <random>
#include <string>
#include <thread>

namespace platform {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What the store promises a killed game: a write is in the file this long after the call that
// made it returned.
constexpr auto kMostLost = 100ms;

// What the child tells the parent while it writes, in memory both see.
struct Progress {
    std::atomic<int> Opened{0};
    // Step i's writes were handed to the store at Made[i % kRing] (nanoseconds on the steady clock).
    static constexpr int kRing = 1 << 14;
    std::atomic<int> Steps{0};
    std::atomic<std::int64_t> Made[kRing];
};

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

std::string StepKey(int i) {
    return "step." + std::to_string(i);
}

// Step i: a new key, an overwritten key, and a pair that is only ever written together. About
// 20 000 writes a second, as a burst of coins arriving would make them.
[[noreturn]] void WriteSteps(const fs::path& db, Progress& progress) {
    if (!Settings::Open(db)) _exit(3);
    progress.Opened = 1;
    for (int i = 0;; ++i) {
        Settings::SetInt(StepKey(i), i);
        Settings::SetInt("last", i);
        Settings::SetMany({{"pair.a", i}, {"pair.b", i}});
        progress.Made[i % Progress::kRing] = Now();
        progress.Steps = i + 1;
        if (i % 8 == 7) std::this_thread::sleep_for(1ms);
    }
}

class SettingsKill : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Settings::Close();
        void* shared =
            mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(shared, MAP_FAILED);
        _progress = new (shared) Progress();
    }
    void TearDown() override {
        Settings::Close();
        if (_progress) munmap(_progress, sizeof(Progress));
    }

    // Runs a writing child for `runFor` after its store is open, kills it, and returns how many
    // steps the file holds; fails the test unless they are an exact prefix.
    int KillAfter(const fs::path& db, std::chrono::microseconds runFor, std::int64_t& killedAt) {
        _progress->Opened = 0;
        _progress->Steps = 0;
        const pid_t child = fork();
        if (child == 0) WriteSteps(db, *_progress);
        const auto deadline = Clock::now() + 20s;
        while (!_progress->Opened && Clock::now() < deadline) std::this_thread::sleep_for(200us);
        EXPECT_TRUE(_progress->Opened) << "the child opened its store";
        std::this_thread::sleep_for(runFor);
        killedAt = Now();
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        EXPECT_TRUE(Settings::Open(db));
        const int last = Settings::GetInt("last", -1);
        int held = 0;
        while (Settings::HasKey(StepKey(held))) ++held;
        // Nothing after the prefix: no later step, and "last" is the newest step or the one before
        // (the file may end between a step's first and second write).
        for (int later = held; later < held + 64; ++later) EXPECT_FALSE(Settings::HasKey(StepKey(later)));
        EXPECT_TRUE(last == held - 1 || last == held - 2) << "last " << last << ", steps " << held;
        EXPECT_EQ(Settings::GetInt("pair.a", -1), Settings::GetInt("pair.b", -1)) << "a group stays whole";
        const int pair = Settings::GetInt("pair.a", -1);
        EXPECT_TRUE(pair == held - 1 || pair == held - 2) << "pair " << pair << ", steps " << held;
        EXPECT_LE(held, _progress->Steps.load());
        Settings::Close();
        return held;
    }

    // The newest step whose writes were made at least `age` before `at`; -1 when none.
    int StepOlderThan(std::int64_t at, std::chrono::nanoseconds age) const {
        const int steps = _progress->Steps;
        for (int i = steps - 1; i >= 0 && i >= steps - Progress::kRing; --i)
            if (_progress->Made[i % Progress::kRing] <= at - age.count()) return i;
        return -1;
    }

    Progress* _progress = nullptr;
};

TEST_F(SettingsKill, AKillAtARandomMomentLeavesAnExactPrefix) {
    std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed());
    // Kills early in a round, late in one and several rounds in.
    std::uniform_int_distribution<int> runFor(0, 350000);
    std::int64_t worstLoss = 0;  // age at the kill of the oldest write the file lacks, in ns
    for (int trial = 0; trial < 40; ++trial) {
        tk_test::TempDir dir;
        std::int64_t killedAt = 0;
        const int held =
            KillAfter(dir.Path() / "settings.db", std::chrono::microseconds(runFor(random)), killedAt);
        ASSERT_FALSE(HasFailure()) << "trial " << trial;
        // Measured from the moment each step's writes had been made, so a parent or child that
        // the machine holds up only makes the loss look smaller, never larger.
        EXPECT_GT(held, StepOlderThan(killedAt, kMostLost)) << "trial " << trial;
        if (held < _progress->Steps)
            worstLoss = std::max(worstLoss, killedAt - _progress->Made[held % Progress::kRing].load());
    }
    RecordProperty("worst_loss_ms", static_cast<int>(worstLoss / 1000000));
    std::printf("oldest write lost: %.1f ms before the kill\n", static_cast<double>(worstLoss) / 1e6);
}

// A killed run's store opens as the next run's, and that run's writes land after the prefix.
TEST_F(SettingsKill, TheNextRunGoesOnFromThePrefix) {
    tk_test::TempDir dir;
    const fs::path db = dir.Path() / "settings.db";
    std::int64_t killedAt = 0;
    const int held = KillAfter(db, 150ms, killedAt);
    EXPECT_GT(held, StepOlderThan(killedAt, kMostLost));
    ASSERT_TRUE(Settings::Open(db));
    Settings::SetInt(StepKey(held), held);
    Settings::Close();
    ASSERT_TRUE(Settings::Open(db));
    EXPECT_EQ(Settings::GetInt(StepKey(held), -1), held);
    EXPECT_EQ(Settings::GetInt(StepKey(0), -1), held > 0 ? 0 : -1);
}

}  // namespace
}  // namespace platform
