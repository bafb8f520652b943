// The store under contention: other games on the same folder, other connections holding the write
// lock, broken files found by several starts, files we cannot write.
#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/store/Settings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

using tk_test::ReadBytes;
using tk_test::WriteBytes;
std::vector<fs::path> Backups(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("settings.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            found.push_back(e.path());
    }
    return found;
}
std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `body` in a child process and returns its exit code.
template <class F>
int InChild(F&& body) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A second connection, as another program (or a game without our lock) would hold one.
class OtherConnection {
public:
    explicit OtherConnection(const fs::path& db) {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        _db.reset(raw);
    }
    int Exec(const char* sql) { return sqlite3_exec(_db.get(), sql, nullptr, nullptr, nullptr); }

private:
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> _db{nullptr, &sqlite3_close_v2};
};

class StoreContention : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Settings::Close();
        Settings::SetWriteRetryBudget(150ms);
    }
    void TearDown() override {
        Settings::Close();
        Settings::SetWriteRetryBudget(5000ms);
    }
    fs::path Db() const { return _tmp.Path() / "settings.db"; }

    tk_test::TempDir _tmp;
};

TEST_F(StoreContention, ASecondStoreOnTheSameFolderIsRefusedAndTouchesNothing) {
    ASSERT_EQ(Settings::OpenStore(Db()), Settings::OpenOutcome::Stored);
    Settings::SetInt("coins", 5);
    const auto before = Listing(_tmp.Path());

    LogCapture log;
    EXPECT_EQ(Settings::OpenStore(_tmp.Path() / "other.db"), Settings::OpenOutcome::FolderInUse);
    EXPECT_TRUE(log.Contains(_tmp.Path().string())) << "the message names the folder";
    EXPECT_EQ(Settings::File(), Db()) << "the first store stays open";
    Settings::SetInt("coins", 6);

    // Another process is refused the same way, before it creates or changes any file.
    const int code =
        InChild([&] { return Settings::OpenStore(Db()) == Settings::OpenOutcome::FolderInUse ? 0 : 1; });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Listing(_tmp.Path()), before);

    Settings::Close();
    ASSERT_EQ(Settings::OpenStore(Db()), Settings::OpenOutcome::Stored) << "closing gives the folder back";
    EXPECT_EQ(Settings::GetInt("coins"), 6);
}

TEST_F(StoreContention, AnotherOwnerOfTheFolderKeepsItUntilItEnds) {
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    if (child == 0) {
        const bool ok = Settings::Open(Db());
        char c = ok ? 1 : 0;
        (void)!write(ready[1], &c, 1);
        (void)!read(release[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 1);
    EXPECT_EQ(Settings::OpenStore(Db()), Settings::OpenOutcome::FolderInUse);
    (void)!write(release[1], &c, 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(Settings::OpenStore(Db()), Settings::OpenOutcome::Stored);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

// The retries run on the writer: the caller goes on at once with the new value.
TEST_F(StoreContention, AWriteBlockedByAnotherTransactionIsRetriedThenReportedAndKept) {
    Settings::SetWriteRetryBudget(600ms);
    ASSERT_TRUE(Settings::Open(Db()));
    Settings::SetInt("coins", 1);
    OtherConnection other(Db());
    Settings::WaitForWrites();
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);

    LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    Settings::SetInt("coins", 7);
    EXPECT_EQ(Settings::GetInt("coins"), 7) << "reads see the new value at once";
    EXPECT_LT(std::chrono::steady_clock::now() - start, 300ms) << "the caller does not wait for the store";
    Settings::WaitForWrites();
    EXPECT_GE(std::chrono::steady_clock::now() - start, 600ms) << "retried for the whole budget";
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Level, LogLevel::Error);
    EXPECT_TRUE(log.Contains("'coins'")) << log.Lines()[0].Text;
    EXPECT_TRUE(log.Contains("tries")) << log.Lines()[0].Text;
    EXPECT_EQ(Settings::GetInt("coins"), 7) << "the run goes on with the new value";
    Settings::DeleteKey("old");
    EXPECT_EQ(Settings::UnsavedKeys(), (std::vector<std::string>{"coins", "old"}));

    // Once the other side lets go, the next write takes the unsaved ones along.
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
    Settings::SetInt("gems", 2);
    EXPECT_TRUE(Settings::UnsavedKeys().empty());
    Settings::Close();
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_EQ(Settings::GetInt("coins"), 7);
    EXPECT_EQ(Settings::GetInt("gems"), 2);
}

TEST_F(StoreContention, AWriteBlockedForLessThanTheBudgetSucceedsQuietly) {
    Settings::SetWriteRetryBudget(5000ms);
    ASSERT_TRUE(Settings::Open(Db()));
    OtherConnection other(Db());
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    std::thread releaser([&] {
        std::this_thread::sleep_for(200ms);
        other.Exec("COMMIT");
    });
    LogCapture log;
    Settings::SetString("name", "Pip");
    releaser.join();
    Settings::WaitForWrites();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(Settings::UnsavedKeys().empty());
    Settings::Close();
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_EQ(Settings::GetString("name"), "Pip");
}

TEST_F(StoreContention, ABrokenStoreFoundTwiceInOneSecondKeepsBothBackups) {
    const std::string first = std::string(4096, 'a') + " first";
    const std::string second = std::string(4096, 'b') + " second";
    WriteBytes(Db(), first);
    ASSERT_TRUE(Settings::Open(Db()));
    Settings::Close();
    WriteBytes(Db(), second);
    ASSERT_TRUE(Settings::Open(Db()));
    Settings::Close();

    auto backups = Backups(_tmp.Path());
    ASSERT_EQ(backups.size(), 2u);
    std::vector<std::string> contents{ReadBytes(backups[0]), ReadBytes(backups[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_TRUE(contents[0] == first && contents[1] == second) << "each backup keeps its own bytes";
}

TEST_F(StoreContention, GamesStartingTogetherOnABrokenStoreKeepTheOriginal) {
    const std::string original = std::string(8192, 'z') + " the player's file";
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        fs::path dir = _tmp.Path() / std::to_string(round);
        fs::create_directories(dir);
        WriteBytes(dir / "settings.db", original);
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < 4; ++i) {
            const pid_t child = fork();
            if (child == 0) {
                close(go[1]);
                char c;
                (void)!read(go[0], &c, 1);
                auto outcome = Settings::OpenStore(dir / "settings.db");
                if (outcome == Settings::OpenOutcome::Stored) Settings::SetInt("start", i);
                _exit(outcome == Settings::OpenOutcome::MemoryOnly ? 1 : 0);
            }
            children.push_back(child);
        }
        close(go[0]);
        close(go[1]);  // everyone starts at once
        for (pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        auto backups = Backups(dir);
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_TRUE(ReadBytes(backups[0]) == original) << "the player's bytes are never replaced";
    }
}

// Files left by another user (say, one run with sudo) are named with their owner and the fix, once
// at start; the stored values still show and every write is kept as unsaved.
TEST_F(StoreContention, StoreFilesWeCannotWriteAreReportedAtStartWithTheFix) {
    ASSERT_TRUE(Settings::Open(Db()));
    Settings::SetInt("coins", 42);
    Settings::Close();
    const fs::path shm = fs::path(Db().string() + "-shm");
    WriteBytes(shm, "");  // a leftover another user created
    fs::permissions(shm, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    const bool root = geteuid() == 0;
    if (root) {
        // Root may write anything, so the player becomes another user who owns the store but not -shm.
        const uid_t player = 65534;
        ASSERT_EQ(chown(_tmp.Path().c_str(), player, player), 0);
        ASSERT_EQ(chown(Db().c_str(), player, player), 0);
    }
    const int code = InChild([&] {
        if (root && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
        LogCapture log;
        if (Settings::OpenStore(Db()) != Settings::OpenOutcome::MemoryOnly) return 11;
        if (log.Lines().size() != 1 || !log.Contains(shm.string())) return 12;
        // A file of our own is read-only; only another owner's file wants chown.
        if (root ? !log.Contains("owned by root") || !log.Contains("chown")
                 : !log.Contains("read-only") || log.Contains("chown"))
            return 13;
        if (Settings::GetInt("coins") != 42) return 14;
        Settings::SetInt("coins", 43);
        if (log.Lines().size() != 1) return 15;  // said once, not on every write
        if (Settings::UnsavedKeys() != std::vector<std::string>{"coins"}) return 16;
        return 0;
    });
    EXPECT_EQ(code, 0);
}

// A folder that is ours but read-only is called read-only: telling the owner to chown it to themselves
// fixes nothing.
TEST_F(StoreContention, AReadOnlyFolderOfOurOwnIsCalledReadOnly) {
    ASSERT_TRUE(Settings::Open(Db()));
    Settings::Close();
    const bool root = geteuid() == 0;
    const uid_t player = root ? 65534 : geteuid();
    if (root) {
        ASSERT_EQ(chown(_tmp.Path().c_str(), player, player), 0);
        for (const auto& e : fs::directory_iterator(_tmp.Path()))
            ASSERT_EQ(chown(e.path().c_str(), player, player), 0);
    }
    fs::permissions(_tmp.Path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const int code = InChild([&] {
        if (root && (setgid(player) != 0 || setuid(player) != 0)) return 10;
        LogCapture log;
        if (Settings::OpenStore(Db()) != Settings::OpenOutcome::MemoryOnly) return 11;
        if (log.Lines().size() != 1) return 12;
        if (!log.Contains("read-only") || !log.Contains(_tmp.Path().string())) return 13;
        if (log.Contains("chown") || log.Contains("owned by")) return 14;
        return 0;
    });
    fs::permissions(_tmp.Path(), fs::perms::owner_all);
    EXPECT_EQ(code, 0);
}

// However long the store is blocked, the writes reach it in the order made: the last value of each
// key wins, a deletion between two writes stays in its place, and nothing waits for the file.
TEST_F(StoreContention, WritesMadeWhileBlockedReachTheFileInOrder) {
    Settings::SetWriteRetryBudget(5000ms);
    ASSERT_TRUE(Settings::Open(Db()));
    OtherConnection other(Db());
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= 200; ++i) {
        if (i == 120) Settings::DeleteAll();
        Settings::SetInt("coins", i);
        if (i % 50 == 0) Settings::DeleteKey("gone");
        if (i % 50 == 25) Settings::SetString("gone", std::to_string(i));
        EXPECT_EQ(Settings::GetInt("coins"), i);
    }
    Settings::SetString("kept", "late");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms) << "no write waited for the blocked store";
    std::this_thread::sleep_for(50ms);  // the writer is now retrying a round
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
    EXPECT_TRUE(Settings::UnsavedKeys().empty());
    Settings::Close();
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_EQ(Settings::GetInt("coins"), 200);
    EXPECT_FALSE(Settings::HasKey("gone")) << "deleted at 200, after the write at 175";
    EXPECT_EQ(Settings::GetString("kept"), "late");
}

// Values written together reach the file together or not at all: a refused second value leaves no
// first one behind.
TEST_F(StoreContention, ValuesWrittenTogetherAreOneTransaction) {
    ASSERT_TRUE(Settings::Open(Db()));
    Settings::SetInt("before", 1);
    Settings::WaitForWrites();
    OtherConnection other(Db());
    ASSERT_EQ(other.Exec("CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = 'PetSysV' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              SQLITE_OK);
    LogCapture log;
    Settings::SetMany({{"PetSystem", std::string("{\"openedEggs\":3}")}, {"PetSysV", 1}});
    EXPECT_EQ(Settings::GetString("PetSystem"), "{\"openedEggs\":3}");
    EXPECT_EQ(Settings::GetInt("PetSysV"), 1);
    EXPECT_EQ(Settings::UnsavedKeys(), (std::vector<std::string>{"PetSysV", "PetSystem"}));
    EXPECT_TRUE(log.Contains("'PetSystem'"));
    Settings::Close();
    ASSERT_EQ(other.Exec("DROP TRIGGER refuse"), SQLITE_OK);
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_FALSE(Settings::HasKey("PetSystem")) << "no record without its version";
    EXPECT_EQ(Settings::GetInt("before"), 1);

    Settings::SetMany({{"PetSystem", std::string("{}")}, {"PetSysV", 1}, {"coins", 2.5f}});
    Settings::Close();
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_EQ(Settings::GetString("PetSystem"), "{}");
    EXPECT_EQ(Settings::GetInt("PetSysV"), 1);
    EXPECT_EQ(Settings::GetFloat("coins"), 2.5f);
}

// A fork while the writer is busy leaves the child a usable store of its own.
TEST_F(StoreContention, AChildMadeWhileTheWriterWorksOpensItsOwnStore) {
    ASSERT_TRUE(Settings::Open(Db()));
    for (int i = 0; i < 50; ++i) Settings::SetInt("parent" + std::to_string(i), i);
    const fs::path childDb = _tmp.Path() / "child" / "settings.db";
    const int code = InChild([&] {
        if (!Settings::Open(childDb)) return 1;
        Settings::SetInt("child", 7);
        Settings::Close();
        return Settings::Open(childDb) && Settings::GetInt("child") == 7 ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
    Settings::Close();
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_EQ(Settings::GetInt("parent49"), 49) << "the parent's writes are its own to finish";
}

}  // namespace
}  // namespace platform
