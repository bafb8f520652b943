/*
 * Tests a process-wide store of typed values that is read through static calls and backed by an
 * SQLite file. Most tests open the store in a temporary folder, write, close it and open it again,
 * so that the second round of reads has to come from the file. Writes reach the file through a
 * writer that runs behind the calls, so tests that look at the file from outside, or kill a
 * process, call WaitForWrites first. Others cover broken files, missing stores and locations that
 * cannot be opened. The fixture closes the store before and after each test.
 */
#include "platform/store/Settings.h"

#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/store/Folders.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace platform {
namespace {
namespace fs = std::filesystem;
using namespace std::string_literals;

using tk_test::ReadBytes;
using tk_test::WriteBytes;
// The order of a directory listing is unspecified, so callers check that there is exactly one
// match before they use the first.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, std::string_view prefix) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(prefix)) found.push_back(e.path());
    return found;
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // The store is static, so one left open earlier in the process would otherwise still be in
        // use.
        Settings::Close();
    }
    void TearDown() override { Settings::Close(); }
    fs::path Db() const { return _tmp.Path() / "settings.db"; }
    // A failed ASSERT_TRUE returns from this helper only: the failure is recorded, but the calling
    // test runs on.
    void Reopen() {
        Settings::Close();
        ASSERT_TRUE(Settings::Open(Db()));
    }

    // Destroyed after TearDown has run, so the store has let go of its file by then.
    tk_test::TempDir _tmp;
};

// The s suffix on the key with a NUL keeps its full length; a plain literal would be cut to "nul"
// when made into a string.
const std::string kOddKeys[] = {
    "",
    "plain",
    "it's \"quoted\"; DROP TABLE settings; --",
    "ключ 🐾 鍵",
    "TUTORIAL COMPLETE",
    "with\nnewline and\ttab",
    "nul\0inside"s,
    std::string(5000, 'k'),
};

TEST_F(SettingsTest, AllTypesRoundTripThroughReopenWithOddKeys) {
    ASSERT_TRUE(Settings::Open(Db()));
    int n = 0;
    for (const auto& key : kOddKeys) {
        // The suffix gives each type its own key, since writing a second type to one key would
        // replace the first. With eight keys n - 3 runs from -3 to 4, so negative values and zero
        // are covered.
        Settings::SetInt(key + "#i", n - 3);
        Settings::SetFloat(key + "#f", 0.1f * static_cast<float>(n));
        Settings::SetString(key + "#s", "value of " + key);
        ++n;
    }
    for (bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "after reopen" : "before reopen");
        if (reopened) Reopen();
        n = 0;
        for (const auto& key : kOddKeys) {
            EXPECT_EQ(Settings::GetInt(key + "#i", 99), n - 3) << key;
            EXPECT_EQ(Settings::GetFloat(key + "#f", 99.f), 0.1f * static_cast<float>(n)) << key;
            EXPECT_EQ(Settings::GetString(key + "#s", "none"), "value of " + key) << key;
            ++n;
        }
        // Eight odd keys with three suffixes make 24 entries; two keys that ran together would
        // make fewer.
        EXPECT_EQ(Settings::All().size(), 3 * std::size(kOddKeys));
    }
    EXPECT_FALSE(Settings::HasKey("nul")) << "keys with a NUL must not be cut short";
}

TEST_F(SettingsTest, FloatsKeepTheirExactBits) {
    // 16777217 is 2^24 + 1, which a float cannot hold, so that literal is already 16777216 before
    // it is stored.
    const float cases[] = {
        0.1f,
        -0.f,
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::bit_cast<float>(std::uint32_t{0x7fc12345}),  // NaN with a payload
        16777217.f,
    };
    ASSERT_TRUE(Settings::Open(Db()));
    for (std::size_t i = 0; i < std::size(cases); ++i) Settings::SetFloat("f" + std::to_string(i), cases[i]);
    Reopen();
    // Compared as bits, because with == a -0 would pass for 0 and a NaN would not equal even
    // itself. The default 7 is not among the cases, so a missing key fails too.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(Settings::GetFloat("f" + std::to_string(i), 7.f)),
                  std::bit_cast<std::uint32_t>(cases[i]))
            << "case " << i;
}

TEST_F(SettingsTest, IntExtremesAndLongStringsRoundTrip) {
    ASSERT_TRUE(Settings::Open(Db()));
    Settings::SetInt("min", std::numeric_limits<int>::min());
    Settings::SetInt("max", std::numeric_limits<int>::max());
    std::string big(200000, 'x');
    // A store that treated the text as a C string would give back only its first 10 characters.
    big[10] = '\0';
    Settings::SetString("big", big);
    Settings::SetString("empty", "");
    Settings::SetInt(std::string_view(), 8);  // no data pointer at all, unlike ""
    Reopen();
    // The key written without a data pointer is found again under "", so both are the same key.
    EXPECT_EQ(Settings::GetInt(""), 8);
    EXPECT_EQ(Settings::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(Settings::GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(Settings::GetString("big"), big);
    EXPECT_TRUE(Settings::HasKey("empty"));
    // A stored empty string counts as a value and must not be replaced by the default.
    EXPECT_EQ(Settings::GetString("empty", "default"), "");
}

TEST_F(SettingsTest, WritingAnotherTypeReplacesTheKeyAndOtherTypesReadAsDefault) {
    ASSERT_TRUE(Settings::Open(Db()));
    Settings::SetInt("k", 5);
    Settings::SetFloat("k", 2.5f);
    for (bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "after reopen" : "before reopen");
        if (reopened) Reopen();
        EXPECT_EQ(Settings::GetInt("k", -1), -1);
        EXPECT_EQ(Settings::GetFloat("k", -1.f), 2.5f);
        EXPECT_EQ(Settings::GetString("k", "d"), "d");
        auto all = Settings::All();
        // One entry, not two: the float took the place of the int under the same key.
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].Key, "k");
        EXPECT_EQ(all[0].Type, SettingType::Float);
        EXPECT_EQ(all[0].ValueText(), "2.5");
    }
    // The key was last loaded from the file as a float, so this also changes the type of a row
    // that already exists there.
    Settings::SetString("k", "text");
    Reopen();
    EXPECT_EQ(Settings::GetFloat("k", -1.f), -1.f);
    EXPECT_EQ(Settings::GetString("k"), "text");
    ASSERT_EQ(Settings::All().size(), 1u);
    EXPECT_EQ(Settings::All()[0].Type, SettingType::String);
}

TEST_F(SettingsTest, MissingKeysGiveTheDefault) {
    ASSERT_TRUE(Settings::Open(Db()));
    // Without a second argument the getters fall back to 0, 0 and the empty string.
    EXPECT_EQ(Settings::GetInt("none"), 0);
    EXPECT_EQ(Settings::GetInt("none", 10), 10);
    EXPECT_EQ(Settings::GetFloat("none"), 0.f);
    EXPECT_EQ(Settings::GetFloat("none", 1.f), 1.f);
    EXPECT_EQ(Settings::GetString("none"), "");
    EXPECT_EQ(Settings::GetString("none", "x"), "x");
    EXPECT_FALSE(Settings::HasKey("none"));
}

TEST_F(SettingsTest, DeleteKeyAndDeleteAllLastAcrossReopen) {
    ASSERT_TRUE(Settings::Open(Db()));
    Settings::SetInt("a", 1);
    Settings::SetString("b", "2");
    Settings::SetFloat("c", 3.f);
    EXPECT_TRUE(Settings::HasKey("a"));
    Settings::DeleteKey("a");
    // Deleting a key that does not exist is allowed and leaves the others alone.
    Settings::DeleteKey("never there");
    EXPECT_FALSE(Settings::HasKey("a"));
    EXPECT_EQ(Settings::GetInt("a", 7), 7);
    Reopen();
    EXPECT_FALSE(Settings::HasKey("a"));
    EXPECT_TRUE(Settings::HasKey("b"));
    // Keys "b" and "c" were loaded by the reopen, so DeleteAll also has to clear what an earlier
    // opening wrote.
    Settings::DeleteAll();
    Reopen();
    EXPECT_TRUE(Settings::All().empty());
    Settings::SetInt("a", 4);  // the store still works after clearing
    Reopen();
    EXPECT_EQ(Settings::GetInt("a"), 4);
}

TEST_F(SettingsTest, AllIsSortedByKeyWithTypedValues) {
    ASSERT_TRUE(Settings::Open(Db()));
    // Written in the order b, c, a, so a list in order of writing would fail the checks below.
    Settings::SetString("b", "x");
    Settings::SetInt("c", -2);
    Settings::SetFloat("a", 0.5f);
    auto all = Settings::All();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].Key, "a");
    EXPECT_EQ(std::get<float>(all[0].Value), 0.5f);
    EXPECT_EQ(all[1].Type, SettingType::String);
    EXPECT_EQ(std::get<std::string>(all[1].Value), "x");
    EXPECT_EQ(all[2].Type, SettingType::Int);
    EXPECT_EQ(all[2].ValueText(), "-2");
}

// A game that ends without closing the store still has every value it wrote: a normal exit waits for
// the writer, and a kill after the writer took the values cannot undo them.
TEST_F(SettingsTest, ValuesSurviveAProcessThatNeverCloses) {
    struct Case {
        const char* name;
        void (*end)();
    };
    const Case cases[] = {
        {"exit without closing", [] { std::exit(0); }},
        {"killed once written",
         [] {
             Settings::WaitForWrites();
             ::kill(::getpid(), SIGKILL);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forked while the store is closed, because an SQLite connection must not be carried into
        // a child process. SetUp closed it for the first round, and each round closes it at its
        // end.
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // _exit skips the exit handlers, so a child that could not open the store leaves
            // without running the parent's cleanup. Code 1 tells the parent about it.
            if (!Settings::Open(Db())) _exit(1);
            Settings::SetInt("coins", 1234);
            Settings::SetString("PetSystem", "{\"openedEggs\":3}");
            Settings::SetFloat("c_0", 0.3f);
            // Delete and set again make the order of the writes matter: replayed out of order, the
            // key would be missing or hold 1234 instead of 4321.
            Settings::DeleteKey("coins");
            Settings::SetInt("coins", 4321);
            c.end();
            _exit(2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child ended by a signal has no exit code and counts as 0 here, so only the failed open
        // stops the test.
        ASSERT_NE(WIFEXITED(status) ? WEXITSTATUS(status) : 0, 1);

        ASSERT_TRUE(Settings::Open(Db()));
        EXPECT_EQ(Settings::GetInt("coins"), 4321);
        EXPECT_EQ(Settings::GetString("PetSystem"), "{\"openedEggs\":3}");
        EXPECT_EQ(Settings::GetFloat("c_0"), 0.3f);
        // Both cases use the same file, so without this the second could pass on values left by
        // the first.
        Settings::DeleteAll();
        Settings::Close();
    }
}

// A sale pays and delivers in one transaction: a process killed before it ends leaves none of its
// writes, one killed after it leaves all of them, and reads inside it see each write at once.
TEST_F(SettingsTest, ATransactionReachesTheFileWholeOrNotAtAll) {
    struct Case {
        const char* name;
        bool endsBeforeTheKill;
    };
    for (const Case c : {Case{"killed inside", false}, Case{"killed after the end", true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Settings::Open(Db()));
        // The value from before the sale, closed into the file so that the child starts from it. A
        // sale that is undone has to give 100 again.
        Settings::SetFloat("c_0", 100);
        Settings::Close();
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            if (!Settings::Open(Db())) _exit(1);
            {
                SettingsTransaction outer;
                Settings::SetFloat("c_0", 40);
                {
                    SettingsTransaction inner;  // nested: only the outer end sends the lot
                    Settings::SetInt("wall", 1);
                }
                // Gives the writer time to store whatever it has been handed. Had the inner end
                // already sent its writes, the file would now hold "wall" and the killed case
                // would fail below.
                Settings::WaitForWrites();
                // Reads inside the transaction must see its own writes. Code 3 is a normal exit,
                // so the parent's check for a signal fails.
                if (Settings::GetFloat("c_0") != 40 || Settings::GetInt("wall") != 1) _exit(3);
                Settings::SetInt("wallc", 60);
                // The process dies with the outer transaction still open, so its destructor does
                // not run and nothing is sent.
                if (!c.endsBeforeTheKill) ::kill(::getpid(), SIGKILL);
            }
            // Reached only after the outer transaction has ended; waiting makes sure its writes
            // are in the file before the kill.
            Settings::WaitForWrites();
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with " << status;

        ASSERT_TRUE(Settings::Open(Db()));
        // Killed inside, the file holds 100 and neither of the new keys. Killed after the end, it
        // holds 40 and both.
        EXPECT_EQ(Settings::GetFloat("c_0"), c.endsBeforeTheKill ? 40.0f : 100.0f);
        EXPECT_EQ(Settings::HasKey("wall"), c.endsBeforeTheKill);
        EXPECT_EQ(Settings::HasKey("wallc"), c.endsBeforeTheKill);
        Settings::DeleteAll();
        Settings::Close();
    }
}

// A second connection sees each value while the store is still open, once the writer has had it:
// nothing waits in a transaction.
TEST_F(SettingsTest, WritesAreVisibleToAnotherConnectionAtOnce) {
    ASSERT_TRUE(Settings::Open(Db()));
    sqlite3* raw = nullptr;
    // A read-only connection cannot create the file, so the store has to be opened first.
    ASSERT_EQ(sqlite3_open_v2(Db().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> other(raw, &sqlite3_close_v2);
    auto count = [&] {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(raw, "SELECT count(*) FROM settings", -1, &stmt, nullptr), SQLITE_OK);
        // Finalizing on each return ends the read. A statement left on its row would keep its read
        // lock, which could hold off the writer or leave later counts on the old state. The column
        // is read before the guard runs.
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> guard(stmt, &sqlite3_finalize);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        return sqlite3_column_int(stmt, 0);
    };
    Settings::SetInt("a", 1);
    Settings::WaitForWrites();
    EXPECT_EQ(count(), 1);
    Settings::SetString("b", "x");
    Settings::WaitForWrites();
    EXPECT_EQ(count(), 2);
    // The delete must show in the file as well, so the count goes 1, 2, 1.
    Settings::DeleteKey("a");
    Settings::WaitForWrites();
    EXPECT_EQ(count(), 1);
}

// Each case builds the content of one unusable settings file; scratch is a folder in which it may
// make a real database first.
struct CorruptCase {
    const char* name;
    std::string (*bytes)(const fs::path& scratch);
};

// Runs the SQL on a new database and returns the file's bytes. It leaves make.db behind in
// scratch, and the caller removes it.
std::string RealDatabaseBytes(const fs::path& scratch, const char* sql) {
    fs::path p = scratch / "make.db";
    sqlite3* raw = nullptr;
    sqlite3_open(p.c_str(), &raw);
    sqlite3_exec(raw, sql, nullptr, nullptr, nullptr);
    // Closed before reading, so the bytes are those of a finished file.
    sqlite3_close(raw);
    return ReadBytes(p);
}

// The cases fail at different depths: not a database at all, a sound database whose table has
// other columns, and the expected columns in a file whose pages are damaged.
const CorruptCase kCorruptCases[] = {
    {"garbage bytes", [](const fs::path&) { return std::string(3000, '\x5a') + "not a database"; }},
    {"wrong table layout",
     [](const fs::path& s) { return RealDatabaseBytes(s, "CREATE TABLE settings (key TEXT, value BLOB)"); }},
    {"damaged pages after a valid header",
     [](const fs::path& s) {
         std::string b =
             RealDatabaseBytes(s,
                               "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER "
                               "NOT NULL, int_value INTEGER, float_value REAL, text_value TEXT);"
                               "INSERT INTO settings VALUES ('a', 0, 1, NULL, NULL);");
         // The first 100 bytes are the SQLite header and stay as they were, so the file still
         // looks like a database. After them each byte becomes the low 8 bits of i * 7; byte 100,
         // for example, gets 700 - 512 = 188.
         for (std::size_t i = 100; i < b.size(); ++i) b[i] = static_cast<char>(i * 7);
         return b;
     }},
};

TEST_F(SettingsTest, CorruptFileIsMovedAsideAndAFreshStoreStarted) {
    for (const auto& c : kCorruptCases) {
        SCOPED_TRACE(c.name);
        fs::path dir = _tmp.Path() / c.name;
        fs::create_directories(dir);
        fs::path db = dir / "settings.db";
        std::string garbage = c.bytes(dir);
        // Only the broken settings.db should be in the folder when the store opens it.
        fs::remove(dir / "make.db");
        WriteBytes(db, garbage);

        LogCapture log;
        ASSERT_TRUE(Settings::Open(db));
        auto aside = FilesStartingWith(dir, "settings.db.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        // Compared inside EXPECT_TRUE, so a mismatch does not print thousands of raw bytes.
        EXPECT_TRUE(ReadBytes(aside[0]) == garbage) << "the broken file is kept byte for byte";

        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].Level, LogLevel::Error);
        // The single error line has to name both the broken file and the place it was moved to.
        EXPECT_NE(log.Lines()[0].Text.find(db.string()), std::string::npos) << log.Lines()[0].Text;
        EXPECT_NE(log.Lines()[0].Text.find(aside[0].string()), std::string::npos) << log.Lines()[0].Text;

        EXPECT_TRUE(Settings::All().empty());
        Settings::SetInt("after", 5);
        Settings::Close();
        // The second opening shows that the fresh store writes to the original path and not just
        // to memory.
        ASSERT_TRUE(Settings::Open(db));
        EXPECT_EQ(Settings::GetInt("after"), 5);
        EXPECT_EQ(log.Lines().size(), 1u) << "the fresh store opens cleanly";
        Settings::Close();
    }
}

TEST_F(SettingsTest, EmptyFileIsAFreshStoreNotCorruption) {
    // SQLite takes a file of zero length for a new, empty database, so nothing is moved aside and
    // nothing is logged.
    WriteBytes(Db(), "");
    LogCapture log;
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(FilesStartingWith(_tmp.Path(), "settings.db.corrupt-").empty());
}

TEST_F(SettingsTest, WithoutAnOpenStoreValuesLiveInMemoryAndOneWarningIsLogged) {
    LogCapture log;
    // SetUp closed the store, so this first call finds none open. The five calls that follow the
    // capture share one warning.
    Settings::SetInt("a", 3);
    EXPECT_EQ(Settings::GetInt("a"), 3);
    EXPECT_TRUE(Settings::HasKey("a"));
    Settings::DeleteKey("a");
    EXPECT_FALSE(Settings::HasKey("a"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Level, LogLevel::Warning);

    // Goes to memory because no store is open yet; opening the real one must drop it.
    Settings::SetInt("b", 1);
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_FALSE(Settings::HasKey("b")) << "memory-only values never leak into a real store";
}

TEST_F(SettingsTest, UnopenableLocationFallsBackToMemory) {
    fs::create_directories(Db());  // a folder where the file should be
    LogCapture log;
    // Open returns false but leaves a store in memory that counts as open, so the calls below work
    // and the log keeps only the line from this failure.
    EXPECT_FALSE(Settings::Open(Db()));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(fs::is_directory(Db())) << "not mistaken for a corrupt file";
    Settings::SetInt("a", 2);
    EXPECT_EQ(Settings::GetInt("a"), 2);
    EXPECT_EQ(log.Lines().size(), 1u) << "an opened memory store does not warn again";
}

TEST_F(SettingsTest, SessionOpensTheDefaultFileAndClosesOnExit) {
    // Set before the session starts, because a session made without a path takes its file from
    // this folder.
    Folders::SetPersistentDataPath(_tmp.Path() / "data");
    {
        SettingsSession session;
        EXPECT_TRUE(session.Persistent());
        EXPECT_EQ(Settings::File(), _tmp.Path() / "data" / "settings.db");
        Settings::SetInt("x", 9);
    }
    // The end of the block closed the store through the session's destructor.
    EXPECT_FALSE(Settings::IsOpen());
    {
        // Given the same path explicitly, the second session has to find the 9 that the first
        // wrote to the default file.
        SettingsSession session(_tmp.Path() / "data" / "settings.db");
        EXPECT_EQ(Settings::GetInt("x"), 9);
    }
    // The override is process-wide and this fixture does not reset it, so the test clears it
    // itself.
    Folders::SetPersistentDataPath({});
}

}  // namespace
}  // namespace platform
