#include "values/DataUpdater.h"

#include <gtest/gtest.h>

#include "BalanceFixture.h"

namespace tk_test {
namespace {

using Row = std::vector<float>;
namespace fs = std::filesystem;

Row RowOf(const char* key) {
    const Row* row = DataUpdater::GetData(key);
    return row ? *row : Row{};
}

const std::string ServerPurchases = "key,a,b\ncoins.drop,100,0\nstand.egg,0,25\n";
const std::string ServerStats = "power,powerValue\n0_10,1\n1_2.5,2\n";
const std::string ServerParameters = "key,value\nzone.delay,4.5\n";

class DataUpdaterTest : public BalanceFixture {
protected:
    DataUpdaterTest() {
        Ship("purchases", "key,a\ncoins.drop,1\nshipped.only,1\n");
        Ship("stats", "power,powerValue\n0_1,0.5\n");
        Ship("parameters", "key,value\nzone.delay,9\n");
    }
    void ServeAll(const std::string& version) {
        Serve("version.csv", version);
        Serve("purchases.csv", ServerPurchases);
        Serve("stats.csv", ServerStats);
        Serve("parameters.csv", ServerParameters);
        StartServer();
    }
    void CacheOldSet(int version) {
        WriteText(Cache("purchases.csv"), "key,a\ncoins.drop,50\n");
        WriteText(Cache("stats.csv"), "power,powerValue\n0_20,3\n");
        WriteText(Cache("parameters.csv"), "key,value\nzone.delay,6\n");
        platform::Settings::SetInt(DataUpdater::VersionKey, version);
    }
    std::vector<fs::path> CacheFiles() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir.Path() / "data" / "Purchases"))
            out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(DataUpdaterTest, NewVersionDownloadsTheThreeSheetsInOrderAndStoresTheVersion) {
    ServeAll(" 7\n");
    platform::LogCapture log;
    StartGame(server->Url());

    EXPECT_EQ(server->Requests(), (std::vector<std::int64_t>{0, 1, 2, 3}));
    EXPECT_EQ(ReadText(Cache("purchases.csv")), ServerPurchases);
    EXPECT_EQ(ReadText(Cache("stats.csv")), ServerStats);
    EXPECT_EQ(ReadText(Cache("parameters.csv")), ServerParameters);
    EXPECT_EQ(CacheFiles(), (std::vector<fs::path>{"parameters.csv", "purchases.csv", "stats.csv"}));
    EXPECT_EQ(platform::Settings::GetInt(DataUpdater::VersionKey), 7);
    EXPECT_EQ(DataUpdater::PurchasesVersion(), 7);

    ASSERT_TRUE(DataUpdater::Synced());
    EXPECT_EQ(RowOf("coins.drop"), (Row{100, 0}));
    EXPECT_EQ(RowOf("power"), (Row{100, 26}));  // 0_10 and 1_2.5 packed
    EXPECT_EQ(RowOf("powerValue"), (Row{1, 2}));
    EXPECT_FLOAT_EQ(DataUpdater::GetValue("zone.delay"), 4.5f);
    EXPECT_EQ(DataUpdater::GetData("shipped.only"), nullptr);

    const std::string base = server->Url() + "/spreadsheets/d/doc-1/export?format=csv&gid=";
    EXPECT_EQ(log.Count("Downloading: " + base + "0..."), 1u);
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
            host = server->Url();
            server->Stop();
        }
        int raised = 0;
        EnsureRuntime();
        DataUpdater::OnSynced().Add(&raised, [&raised] { ++raised; });
        StartGame(host);
        DataUpdater::OnSynced().RemoveOwner(&raised);
        EXPECT_TRUE(DataUpdater::Synced());
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(RowOf("coins.drop"), (Row{1}));
        EXPECT_EQ(RowOf("power"), (Row{10}));
        EXPECT_FLOAT_EQ(DataUpdater::GetValue("zone.delay"), 9);
        EXPECT_FALSE(fs::exists(dir.Path() / "data" / "Purchases"));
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

    EXPECT_EQ(server->Requests(), (std::vector<std::int64_t>{0}));
    ASSERT_TRUE(DataUpdater::Synced());
    EXPECT_EQ(RowOf("coins.drop"), (Row{50}));
    EXPECT_EQ(platform::Settings::GetInt(DataUpdater::VersionKey), 3);
    EXPECT_TRUE(log.Contains("Balance version answer is not a whole number ('<!DOCTYPE html>"));
    EXPECT_FALSE(log.Contains("StringVersion"));
}

// The stats sheet is missing on the server: the old cached set stays whole and is read.
TEST_F(DataUpdaterTest, DownloadFailingPartWayKeepsTheCachedSetAndTheVersion) {
    Serve("version.csv", "9");
    Serve("purchases.csv", ServerPurchases);
    Serve("parameters.csv", ServerParameters);
    StartServer();
    runtime = std::make_unique<platform::Runtime>();
    CacheOldSet(3);
    platform::LogCapture log;
    StartGame(server->Url());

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
    fs::remove_all(dir.Path() / "data" / "Purchases");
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
    EXPECT_GT(DataUpdater::KeyCount(), 0u);  // the purchases sheet was read before
    EXPECT_TRUE(
        log.Contains("Balance sheet 'stats', line 4, cell 1 ('1_x5'): not a price written currency_amount"));
}

TEST_F(DataUpdaterTest, SecondLoaderDestroysItselfAndTheTableIsReadOnce) {
    StartGame("");
    ASSERT_TRUE(DataUpdater::Synced());
    auto& scene = runtime->GetEngine().ActiveScene();
    {
        platform::SceneBatch batch(scene);
        scene.CreateObject("Another").AddComponent<DataUpdater>();
    }
    runtime->RunFrames(1);
    EXPECT_EQ(DataUpdater::Instance(), updater);
    EXPECT_EQ(scene.Find("Another"), nullptr);
    // It survives a scene load.
    platform::SceneRegistry::Register("DataUpdaterTest.Next", [](platform::Scene&) {});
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
    platform::TextResources::SetRoot((platform::Folders::ReadOnlyDataPath() / "resources").string());
    platform::LogCapture log;
    StartGame("");
    ASSERT_TRUE(DataUpdater::Synced());
    for (const auto& line : log.Lines()) EXPECT_NE(line.Level, platform::LogLevel::Error) << line.Text;
    EXPECT_GT(DataUpdater::GetValue("hp.stone"), 0);
    EXPECT_EQ(RowOf("power").size(), 10u);
    EXPECT_EQ(RowOf("drop.stone"), (Row{10, 0}));
}

}  // namespace
}  // namespace tk_test
