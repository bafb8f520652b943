/*
 * Drives the balance loader through whole game starts and checks which source ends up in the
 * table: the test server, the cache folder or the shipped sheets. The loader asks for the version
 * first, and a number different from the stored one brings purchases, stats and parameters in that
 * order. Their values tell the sources apart: coins.drop is 100 from the server, 50 from the old
 * cache and 1 from the shipped copies. Settings live in the runtime's store, so a runtime has to
 * exist before a test writes an old version.
 */
#include "values/DataUpdater.h"

#include <gtest/gtest.h>

#include "BalanceFixture.h"

namespace tk_test {
namespace {

using Row = std::vector<float>;
namespace fs = std::filesystem;

// Gives an empty row for an absent key, so a missing key shows up as a failed comparison and not
// as a null dereference. It cannot tell an absent key from an empty row; where that matters a test
// compares GetData with nullptr.
Row RowOf(const char* key) {
    const Row* row = DataUpdater::GetData(key);
    return row ? *row : Row{};
}

const std::string ServerPurchases = "key,a,b\ncoins.drop,100,0\nstand.egg,0,25\n";
const std::string ServerStats = "power,powerValue\n0_10,1\n1_2.5,2\n";
const std::string ServerParameters = "key,value\nzone.delay,4.5\n";

// Each test starts with a small shipped set. The key shipped.only is in neither the served nor the
// cached purchases, so finding it in the table means the shipped sheet was read.
class DataUpdaterTest : public BalanceFixture {
protected:
    DataUpdaterTest() {
        Ship("purchases", "key,a\ncoins.drop,1\nshipped.only,1\n");
        Ship("stats", "power,powerValue\n0_1,0.5\n");
        Ship("parameters", "key,value\nzone.delay,9\n");
    }
    // The version is sent exactly as given, which lets tests answer with spaces, a byte-order mark
    // or a whole web page. A later Serve under the same name replaces one answer, so a test can
    // spoil a single sheet of an otherwise good set.
    void ServeAll(const std::string& version) {
        Serve("version.csv", version);
        Serve("purchases.csv", ServerPurchases);
        Serve("stats.csv", ServerStats);
        Serve("parameters.csv", ServerParameters);
        StartServer();
    }
    // Writes the files and the version together, because the loader compares the stored number
    // with the server's to decide whether these files are current. Needs a live runtime for the
    // settings.
    void CacheOldSet(int version) {
        WriteText(Cache("purchases.csv"), "key,a\ncoins.drop,50\n");
        WriteText(Cache("stats.csv"), "power,powerValue\n0_20,3\n");
        WriteText(Cache("parameters.csv"), "key,value\nzone.delay,6\n");
        platform::Settings::SetInt(DataUpdater::VersionKey, version);
    }
    // Sorted because a directory is listed in no particular order. It returns whatever is in the
    // folder, so a leftover temporary file breaks the comparison with the three expected names.
    std::vector<fs::path> CacheFiles() const {
        std::vector<fs::path> out;
        if (!fs::exists(Data() / "Purchases")) return out;
        for (auto& e : fs::directory_iterator(Data() / "Purchases")) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(DataUpdaterTest, NewVersionDownloadsTheThreeSheetsInOrderAndStoresTheVersion) {
    ServeAll(" 7\n");
    platform::LogCapture log;
    StartGame(server->Url());

    // Sheet 0 is the version, 1 purchases, 2 stats and 3 parameters.
    EXPECT_EQ(server->Requests(), (std::vector<std::int64_t>{0, 1, 2, 3}));
    EXPECT_EQ(ReadText(Cache("purchases.csv")), ServerPurchases);
    EXPECT_EQ(ReadText(Cache("stats.csv")), ServerStats);
    EXPECT_EQ(ReadText(Cache("parameters.csv")), ServerParameters);
    EXPECT_EQ(CacheFiles(), (std::vector<fs::path>{"parameters.csv", "purchases.csv", "stats.csv"}));
    EXPECT_EQ(platform::Settings::GetInt(DataUpdater::VersionKey), 7);
    EXPECT_EQ(DataUpdater::PurchasesVersion(), 7);

    ASSERT_TRUE(DataUpdater::Synced());
    EXPECT_EQ(RowOf("coins.drop"), (Row{100, 0}));
    // A packed price is ten times the amount plus the currency index: 0_10 gives 10 * 10 + 0 = 100
    // and 1_2.5 gives 2.5 * 10 + 1 = 26.
    EXPECT_EQ(RowOf("power"), (Row{100, 26}));  // 0_10 and 1_2.5 packed
    EXPECT_EQ(RowOf("powerValue"), (Row{1, 2}));
    EXPECT_FLOAT_EQ(DataUpdater::GetValue("zone.delay"), 4.5f);
    // The table comes from one source as a whole; keys found only in the shipped sheet are not
    // mixed into a downloaded set.
    EXPECT_EQ(DataUpdater::GetData("shipped.only"), nullptr);

    const std::string base = server->Url() + "/spreadsheets/d/doc-1/export?format=csv&gid=";
    EXPECT_EQ(log.Count("Downloading: " + base + "0..."), 1u);
    // The answer is logged as it arrived, with its leading space and line break, although it is
    // read as 7.
    EXPECT_EQ(log.Count("StringVersion  7\n"), 1u);
    EXPECT_EQ(log.Count("<color=yellow>stats purchases sync started...</color>"), 1u);
    EXPECT_EQ(log.Count("Downloading: " + base + "3..."), 1u);
    EXPECT_EQ(log.Count("Sheet 2 downloaded to <color=grey>" + Cache("stats.csv").string() + "</color>"), 1u);
    EXPECT_EQ(log.Count("MainSheet text \n" + ServerPurchases), 1u);
    EXPECT_EQ(log.Count("<color=yellow>Purchases sync completed!</color>"), 1u);
}

TEST_F(DataUpdaterTest, SameVersionReadsTheCacheWithoutDownloading) {
    ServeAll("7");
    runtime = std::make_unique<platform::Runtime>();  // settings live in the runtime's store
    CacheOldSet(7);
    const std::string before = ReadText(Cache("purchases.csv"));
    platform::LogCapture log;
    StartGame(server->Url());

    EXPECT_EQ(server->Requests(), (std::vector<std::int64_t>{0}));
    EXPECT_EQ(ReadText(Cache("purchases.csv")), before);
    EXPECT_FALSE(log.Contains("Purchases sync completed!"));
    ASSERT_TRUE(DataUpdater::Synced());
    EXPECT_EQ(RowOf("coins.drop"), (Row{50}));
    EXPECT_EQ(RowOf("power"), (Row{200}));
}

// Offline first start, or no server configured at all (the default): the shipped copies.
TEST_F(DataUpdaterTest, WithoutServerOrCacheTheShippedCopiesAreRead) {
    for (bool serverGone : {true, false}) {
        SCOPED_TRACE(serverGone ? "server not reachable" : "no server configured");
        std::string host;
        if (serverGone) {
            ServeAll("3");
            // The server is started only to obtain a well-formed address and then stopped, so the
            // loader gets a URL at which nothing answers.
            host = server->Url();
            server->Stop();
        }
        int raised = 0;
        EnsureRuntime();
        // The address of the local counter serves as the owner key. The handler must be removed
        // before the counter goes out of scope, or a later raise would write to a dead variable.
        DataUpdater::OnSynced().Add(&raised, [&raised] { ++raised; });
        StartGame(host);
        DataUpdater::OnSynced().RemoveOwner(&raised);
        EXPECT_TRUE(DataUpdater::Synced());
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(RowOf("coins.drop"), (Row{1}));
        EXPECT_EQ(RowOf("power"), (Row{10}));
        EXPECT_FLOAT_EQ(DataUpdater::GetValue("zone.delay"), 9);
        // Reading the shipped copies creates no cache and stores no version, so a later start that
        // reaches a server still sees a different number and downloads.
        EXPECT_FALSE(fs::exists(Data() / "Purchases"));
        EXPECT_EQ(platform::Settings::GetInt(DataUpdater::VersionKey), 0);
        runtime.reset();
        server.reset();
    }
}

// A captive portal answers the version request with a page of its own.
TEST_F(DataUpdaterTest, VersionThatIsNotAWholeNumberReadsTheCache) {
    ServeAll("<!DOCTYPE html><html><body>Please log in to the hotel network</body></html>");
    runtime = std::make_unique<platform::Runtime>();
    CacheOldSet(3);
    platform::LogCapture log;
    StartGame(server->Url());

    // The loader stops after the version request; without a number it has nothing to compare and
    // asks for no sheet.
    EXPECT_EQ(server->Requests(), (std::vector<std::int64_t>{0}));
    ASSERT_TRUE(DataUpdater::Synced());
    EXPECT_EQ(RowOf("coins.drop"), (Row{50}));
    EXPECT_EQ(platform::Settings::GetInt(DataUpdater::VersionKey), 3);
    EXPECT_TRUE(log.Contains("Balance version answer is not a whole number ('<!DOCTYPE html>"));
    EXPECT_FALSE(log.Contains("StringVersion"));
}

// The stats sheet is missing on the server: the old cached set stays whole and is read.
TEST_F(DataUpdaterTest, DownloadFailingPartWayKeepsTheCachedSetAndTheVersion) {
    // Nothing is served for stats.csv, which is what produces the 404 further down.
    Serve("version.csv", "9");
    Serve("purchases.csv", ServerPurchases);
    Serve("parameters.csv", ServerParameters);
    StartServer();
    runtime = std::make_unique<platform::Runtime>();
    CacheOldSet(3);
    platform::LogCapture log;
    StartGame(server->Url());

    // Sheet 3 is not requested once sheet 2 has failed. Purchases had already arrived by then, yet
    // the cached file keeps its old text, so a sheet is not written to the cache as it comes in.
    EXPECT_EQ(server->Requests(), (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_TRUE(log.Contains("Downloading error: stats: HTTP 404"));
    EXPECT_FALSE(log.Contains("Purchases sync completed!"));
    EXPECT_EQ(CacheFiles(), (std::vector<fs::path>{"parameters.csv", "purchases.csv", "stats.csv"}));
    EXPECT_EQ(ReadText(Cache("purchases.csv")), "key,a\ncoins.drop,50\n");
    EXPECT_EQ(platform::Settings::GetInt(DataUpdater::VersionKey), 3);
    ASSERT_TRUE(DataUpdater::Synced());
    EXPECT_EQ(RowOf("coins.drop"), (Row{50}));
    EXPECT_EQ(RowOf("power"), (Row{200}));

    // Without any cache the same failure falls back to the shipped copies.
    runtime.reset();
    // Removes only the cache folder. The server still lacks the stats sheet, so the download fails
    // again and the shipped copies are all that is left.
    fs::remove_all(Data() / "Purchases");
    StartGame(server->Url());
    ASSERT_TRUE(DataUpdater::Synced());
    EXPECT_EQ(RowOf("coins.drop"), (Row{1}));
    EXPECT_TRUE(CacheFiles().empty());
}

TEST_F(DataUpdaterTest, UnparsableCellNamesSheetLineAndCellAndLeavesTheTableUnsynced) {
    Ship("stats", "power,powerValue\n0_1,0.5\n\n1_x5,2\n");
    int raised = 0;
    EnsureRuntime();
    DataUpdater::OnSynced().Add(&raised, [&raised] { ++raised; });
    platform::LogCapture log;
    StartGame("");
    DataUpdater::OnSynced().RemoveOwner(&raised);
    EXPECT_FALSE(DataUpdater::Synced());
    EXPECT_EQ(raised, 0);
    // A table with keys in it may therefore be only partly read. Synced, not KeyCount, tells
    // whether the numbers can be used.
    EXPECT_GT(DataUpdater::KeyCount(), 0u);  // the purchases sheet was read before
    EXPECT_TRUE(
        log.Contains("Balance sheet 'stats', line 4, cell 1 ('1_x5'): not a price written currency_amount"));
}

TEST_F(DataUpdaterTest, SecondLoaderDestroysItselfAndTheTableIsReadOnce) {
    StartGame("");
    ASSERT_TRUE(DataUpdater::Synced());
    auto& scene = runtime->GetEngine().ActiveScene();
    {
        // The second loader's creation hook runs when this batch closes, and the frame after it
        // lets the destruction take effect before the scene is searched.
        platform::SceneBatch batch(scene);
        scene.CreateObject("Another").AddComponent<DataUpdater>();
    }
    runtime->RunFrames(1);
    EXPECT_EQ(DataUpdater::Instance(), updater);
    EXPECT_EQ(scene.Find("Another"), nullptr);
    // It survives a scene load.
    platform::SceneRegistry::Register("DataUpdaterTest.Next", [](platform::Scene&) {});
    // The registered scene builds nothing, so the loader found afterwards can only be the one
    // carried over from the old scene.
    runtime->GetEngine().LoadSceneNow("DataUpdaterTest.Next");
    EXPECT_EQ(DataUpdater::Instance(), updater);
    EXPECT_TRUE(DataUpdater::Synced());
}

}  // namespace
}  // namespace tk_test

namespace tk_test {
namespace {

// The sheets the game ships read whole, so a first start offline has every balance number.
TEST_F(DataUpdaterTest, ShippedSheetsOfTheGameReadWhole) {
    ShipTheGames();
    platform::LogCapture log;
    StartGame("");
    ASSERT_TRUE(DataUpdater::Synced());
    // Compares line by line rather than with HasErrorLine, so a failure prints the text of the
    // offending line.
    for (const auto& line : log.Lines()) EXPECT_NE(line.Level, platform::LogLevel::Error) << line.Text;
    EXPECT_GT(DataUpdater::GetValue("hp.stone"), 0);
    // This size and the drop.stone row below are taken from the game's own sheets. A balance
    // change that touches them has to be made here too.
    EXPECT_EQ(RowOf("power").size(), 51u) << "fifty levels of power";
    EXPECT_EQ(RowOf("drop.stone"), (Row{10, 0}));
}

}  // namespace
}  // namespace tk_test

namespace tk_test {
namespace {

bool HasErrorLine(const platform::LogCapture& log) {
    for (const auto& line : log.Lines())
        if (line.Level == platform::LogLevel::Error) return true;
    return false;
}

// Counts where HasErrorLine stops at the first hit, because a refused set must log exactly one
// error.
std::size_t ErrorLines(const platform::LogCapture& log) {
    std::size_t count = 0;
    for (const auto& line : log.Lines()) count += line.Level == platform::LogLevel::Error ? 1 : 0;
    return count;
}

// A designer's bad cell in a new version: the set is refused before it touches the cache, the
// version is not stored, the old cache (or without one the shipped copies) serves the run, and
// once the cell is fixed the next start takes the new set.
TEST_F(DataUpdaterTest, DownloadedSetThatDoesNotReadIsDiscardedWhole) {
    struct Case {
        const char* file;
        std::string text;
        const char* where;
    };
    const Case cases[] = {
        {"purchases.csv", "key,a,b\ncoins.drop,1e999,0\n",
         "Balance sheet 'purchases', line 2, cell 2 ('1e999')"},
        {"stats.csv", "power,powerValue\n0_10,1\n1_2.5,abc\n",
         "Balance sheet 'stats', line 3, cell 2 ('abc')"},
        {"stats.csv", "power,powerValue\n0_1e38,1\n", "Balance sheet 'stats', line 2, cell 1 ('0_1e38')"},
        {"parameters.csv", "key,value\n\"a\nb\",1\nzone.\xff,4\n",
         "Balance sheet 'parameters', line 4, cell 1"},
    };
    for (bool cached : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.where) + (cached ? ", old cache" : ", no cache"));
            ServeAll("9");
            // Must come after ServeAll, which would otherwise put the good sheet back.
            Serve(c.file, c.text);
            EnsureRuntime();
            if (cached) CacheOldSet(3);
            platform::LogCapture log;
            StartGame(server->Url());

            // A bad cell in an early sheet does not cut the download short: all three sheets are
            // fetched, and the set is then refused as one.
            EXPECT_EQ(server->Requests(), (std::vector<std::int64_t>{0, 1, 2, 3}));
            EXPECT_EQ(ErrorLines(log), 1u);
            EXPECT_TRUE(log.Contains(std::string(c.where))) << "the error names sheet, line and cell";
            EXPECT_TRUE(log.Contains("the downloaded balance sheets of version 9 are discarded"));
            EXPECT_FALSE(log.Contains("Purchases sync completed!"));
            EXPECT_EQ(platform::Settings::GetInt(DataUpdater::VersionKey), cached ? 3 : 0);
            ASSERT_TRUE(DataUpdater::Synced());
            EXPECT_EQ(RowOf("coins.drop"), (cached ? Row{50} : Row{1}));
            EXPECT_EQ(RowOf("power"), (cached ? Row{200} : Row{10}));
            if (cached)
                EXPECT_EQ(ReadText(Cache("purchases.csv")), "key,a\ncoins.drop,50\n");
            else
                EXPECT_FALSE(fs::exists(Data() / "Purchases"));

            // Fixed on the server: the next start downloads it.
            runtime.reset();
            Serve(c.file, c.file == std::string("purchases.csv") ? ServerPurchases
                          : c.file == std::string("stats.csv")   ? ServerStats
                                                                 : ServerParameters);
            StartGame(server->Url());
            // This works only because the refused set left the stored version at 3 or 0. Had 9
            // been stored, the same number would now match and the corrected sheet would not be
            // fetched.
            EXPECT_EQ(platform::Settings::GetInt(DataUpdater::VersionKey), 9);
            EXPECT_EQ(RowOf("coins.drop"), (Row{100, 0}));
            EXPECT_EQ(RowOf("power"), (Row{100, 26}));
            EXPECT_EQ(CacheFiles(), (std::vector<fs::path>{"parameters.csv", "purchases.csv", "stats.csv"}));

            runtime.reset();
            server.reset();
            fs::remove_all(Data());
            // Version 9 is in the settings by now. Left there, it would equal the server's version
            // in the next pass, which would then download nothing.
            platform::Settings::DeleteAll();
        }
    }
}

// Replacing the cached set fails at each of its steps, from a cache of an earlier game version
// (a plain folder) and from a set this loader stored: the run uses what it downloaded, the cache
// still reads as the old set whole, nothing is left behind, and the version is not stored.
TEST_F(DataUpdaterTest, ReplacingTheCachedSetIsAllOrNothing) {
    for (const char* failing : {"write purchases", "write stats", "link", "move old cache", "switch"}) {
        for (bool legacy : {true, false}) {
            // This step concerns a cache that is still a plain folder. With a stored set the fault
            // would not strike and the replacement would succeed.
            if (!legacy && std::string(failing) == "move old cache") continue;
            SCOPED_TRACE(std::string(failing) + (legacy ? ", plain cache folder" : ", stored set"));
            ServeAll("9");
            EnsureRuntime();
            CacheOldSet(3);
            if (!legacy) {
                // An undisturbed start comes first, so the set to be replaced is one the loader
                // wrote itself. New purchases under version 10 then give the next start a reason
                // to download.
                StartGame(server->Url());  // the loader stores version 9 as a set of its own
                runtime.reset();
                Serve("purchases.csv", "key,a\ncoins.drop,70\n");
                Serve("version.csv", "10");
            }
            const int storedVersion = legacy ? 3 : 9;
            // Taken before the failing start, since the old text differs between the two kinds of
            // cache: 50 coins in the plain folder, 100 in the stored set.
            const std::string oldPurchases = ReadText(Cache("purchases.csv"));
            const std::string oldStats = ReadText(Cache("stats.csv"));
            // The hook is asked by step name and reports a full disk for the chosen step only; an
            // empty error code lets the others go ahead. It is set through configure because the
            // loader does not exist until StartGame creates it.
            configure = [failing](DataUpdater& loader) {
                loader.CacheStepFault = [failing](std::string_view step) {
                    return step == failing ? std::make_error_code(std::errc::no_space_on_device)
                                           : std::error_code();
                };
            };
            platform::LogCapture log;
            StartGame(server->Url());
            configure = nullptr;

            EXPECT_TRUE(log.Contains("Downloading error: cannot store the balance sheets"));
            EXPECT_FALSE(log.Contains("Purchases sync completed!"));
            EXPECT_EQ(platform::Settings::GetInt(DataUpdater::VersionKey), storedVersion);
            ASSERT_TRUE(DataUpdater::Synced());
            // Failing to store is not failing to download. The sheets were read before the cache
            // was touched, so the table holds the new numbers: 100 over the plain folder's 50, or
            // 70 over the stored set's 100.
            EXPECT_EQ(RowOf("coins.drop"), (legacy ? Row{100, 0} : Row{70})) << "this run plays the download";
            EXPECT_EQ(ReadText(Cache("purchases.csv")), oldPurchases);
            EXPECT_EQ(ReadText(Cache("stats.csv")), oldStats);
            EXPECT_EQ(CacheFiles(), (std::vector<fs::path>{"parameters.csv", "purchases.csv", "stats.csv"}));
            // symlink_status looks at the link itself. A plain exists follows it and would report
            // a leftover link with a missing target as absent.
            EXPECT_FALSE(fs::exists(fs::symlink_status(Data() / "Purchases.next")));
            const fs::path sets = Data() / DataUpdater::CacheSetsFolderName;
            const auto setCount = fs::exists(sets) ? std::distance(fs::directory_iterator(sets), {}) : 0;
            // The plain folder is not kept among the sets, so none may remain there; otherwise
            // only the set of version 9 does.
            EXPECT_EQ(setCount, legacy ? 0 : 1) << "no half-written set is left behind";

            runtime.reset();
            server.reset();
            fs::remove_all(Data());
            platform::Settings::DeleteAll();
        }
    }
}

TEST_F(DataUpdaterTest, CacheThatDoesNotReadFallsBackToTheShippedCopies) {
    ServeAll("3");
    EnsureRuntime();
    CacheOldSet(3);
    // The stored and the served version are both 3, so nothing is downloaded and the loader goes
    // straight to this unreadable cache.
    WriteText(Cache("stats.csv"), "power,powerValue\n0_20,x\n");
    platform::LogCapture log;
    StartGame(server->Url());
    EXPECT_TRUE(log.Contains("Balance sheet 'stats', line 2, cell 2 ('x')"));
    ASSERT_TRUE(DataUpdater::Synced());
    EXPECT_EQ(RowOf("coins.drop"), (Row{1})) << "the shipped set whole, not half the cache";
    EXPECT_EQ(RowOf("power"), (Row{10}));
    // Had 3 stayed in the settings, it would go on matching the server and the unreadable cache
    // would be chosen at each start.
    EXPECT_EQ(platform::Settings::GetInt(DataUpdater::VersionKey), 0) << "the next start downloads a new set";

    // When the shipped copies do not read either, the start says so loudly.
    runtime.reset();
    Ship("purchases", "key,a\ncoins.drop,zz\n");
    platform::LogCapture second;
    int raised = 0;
    EnsureRuntime();
    DataUpdater::OnSynced().Add(&raised, [&raised] { ++raised; });
    StartGame("");
    DataUpdater::OnSynced().RemoveOwner(&raised);
    EXPECT_FALSE(DataUpdater::Synced());
    EXPECT_EQ(raised, 0);
    // The start-up error carries the sheet error inside it, so the log still leads to the exact
    // cell.
    EXPECT_TRUE(
        second.Contains("Start-up error: the shipped balance sheets do not read (Balance sheet 'purchases', "
                        "line 2, cell 2 ('zz')"));
}

TEST_F(DataUpdaterTest, LowerServerVersionDownloadsToo) {
    ServeAll("5");
    EnsureRuntime();
    CacheOldSet(7);
    StartGame(server->Url());
    // The versions are compared for being different, not for being newer, so a server set back
    // from 7 to 5 is followed.
    EXPECT_EQ(server->Requests(), (std::vector<std::int64_t>{0, 1, 2, 3}));
    EXPECT_EQ(platform::Settings::GetInt(DataUpdater::VersionKey), 5);
    EXPECT_EQ(RowOf("coins.drop"), (Row{100, 0}));
}

// Spreadsheet programs start their exports with a byte-order mark.
TEST_F(DataUpdaterTest, ByteOrderMarksAreDropped) {
    const std::string mark = "\xEF\xBB\xBF";
    // The mark stands before the version and before the stats header. If it stayed, the version
    // would not read as a whole number and the first column would not be found under the key
    // power.
    ServeAll(mark + "7");
    Serve("stats.csv", mark + ServerStats);
    StartGame(server->Url());
    EXPECT_EQ(platform::Settings::GetInt(DataUpdater::VersionKey), 7);
    EXPECT_EQ(RowOf("power"), (Row{100, 26}));
}

TEST_F(DataUpdaterTest, EmptySheetBodyIsAnError) {
    ServeAll("9");
    Serve("stats.csv", "");
    EnsureRuntime();
    CacheOldSet(3);
    platform::LogCapture log;
    StartGame(server->Url());
    // An empty sheet counts as a failed download and not as a sheet without rows, so the cached
    // set of version 3 serves the run and its 0_20 reads as 200.
    EXPECT_TRUE(log.Contains("Downloading error: stats: the sheet arrived empty"));
    EXPECT_FALSE(log.Contains("Purchases sync completed!"));
    EXPECT_EQ(platform::Settings::GetInt(DataUpdater::VersionKey), 3);
    EXPECT_EQ(RowOf("power"), (Row{200}));
}

TEST_F(DataUpdaterTest, SecondSyncNeitherRereadsTheTableNorRaisesOnSynced) {
    int raised = 0;
    EnsureRuntime();
    DataUpdater::OnSynced().Add(&raised, [&raised] { ++raised; });
    StartGame("");
    ASSERT_TRUE(DataUpdater::Synced());
    // Changed after the first sync so that a second read would show: coins.drop would become 77.
    Ship("purchases", "key,a\ncoins.drop,77\n");
    platform::LogCapture log;
    updater->Sync();
    // The handler stays attached until the second sync has finished; removed earlier, it would
    // miss a repeated raise.
    RunUntilUpdated();
    DataUpdater::OnSynced().RemoveOwner(&raised);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(RowOf("coins.drop"), (Row{1}));
    EXPECT_FALSE(log.Contains("MainSheet"));
}

// A 16 MB sheet must not become a 16 MB line of the console.
TEST_F(DataUpdaterTest, MainSheetIsLoggedByNameSizeAndRowsItsTextOnlyAtDebug) {
    const std::string text = "key,a\ncoins.drop,1\n\nshipped.only,1\n";
    Ship("purchases", text);
    platform::LogCapture log;
    StartGame("");
    std::size_t info = 0, debug = 0;
    for (const auto& line : log.Lines()) {
        // Rows are counted without the header and the blank line, so the four lines of this text
        // give 2.
        if (line.Text == "MainSheet 'purchases': " + std::to_string(text.size()) + " bytes, 2 rows")
            info += line.Level == platform::LogLevel::Info ? 1 : 0;
        if (line.Text == "MainSheet text \n" + text) debug += line.Level == platform::LogLevel::Debug ? 1 : 0;
        if (line.Level != platform::LogLevel::Debug) {
            // The key shipped.only stands for the sheet's content: found in a line above debug
            // level, it means cell text has leaked into the ordinary log.
            EXPECT_EQ(line.Text.find("shipped.only"), std::string::npos);
        }
    }
    EXPECT_EQ(info, 1u);
    EXPECT_EQ(debug, 1u);
    EXPECT_FALSE(HasErrorLine(log));
}

}  // namespace
}  // namespace tk_test
