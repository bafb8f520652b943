#pragma once
// The balance table: nearly every balance number of the game, read from the three balance sheets
// (purchases, stats, parameters) into one map from a text key to an array of floats.
//
// At creation the loader asks the balance server for the sheets' version (sheet 0). When it
// differs from the version of the cached sheets, it downloads the three sheets one at a time and
// reads them; only a set that reads whole replaces the cached set, and only then is the version
// stored. A set that does not read is discarded with one error line naming sheet, line and cell.
// In every case the table is then read, once per run, from the downloaded set, else from the
// cache folder ("Purchases/" in the persistent data folder; where a sheet is not cached, the copy
// shipped in the read-only data folder, "Purchases/<name>"), else from the shipped copies alone;
// then Synced is set and OnSynced raised. When even the shipped copies do not read, that is a
// start-up error and the run has no table.
//
// The cache folder is a symbolic link to one folder per downloaded set ("Purchases.sets/<n>"),
// so a new set replaces the old one in a single rename of the link: a start finds the old set
// or the new one, never a mix.
//
// Without a server configured (the default; "--balance-host" sets one) it reads the cache or the
// shipped copies straight away. The object survives scene loads; a second loader destroys itself.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/net/Web.h"
#include "values/BalanceSheet.h"

struct Sheet {
    std::string Name;
    std::int64_t Id = 0;
};

class DataUpdater : public platform::Component {
public:
    static constexpr const char* UrlPattern = "/spreadsheets/d/{0}/export?format=csv&gid={1}";
    static constexpr const char* VersionKey = "purchasesVersion";
    static constexpr const char* CacheFolderName = "Purchases";
    static constexpr const char* CacheSetsFolderName = "Purchases.sets";
    static constexpr const char* HostOption = "balance-host";
    static constexpr const char* DocumentOption = "balance-doc";
    // What GetValue gives for a missing key.
    static constexpr float NoValue = std::numeric_limits<float>::lowest();

    static DataUpdater* Instance() { return platform::Published<DataUpdater>(); }
    static bool Synced();
    // Raised once, right after the table has been read; handlers run in the order added. It
    // belongs to the run (a Runtime must exist): subscriptions end with it at the latest.
    static platform::Event<>& OnSynced();
    // The row of id once synced, else nullptr. Valid for the rest of the run.
    static const std::vector<float>* GetData(std::string_view id);
    // The first number of the row of id once synced, else NoValue.
    static float GetValue(std::string_view id);
    static std::int32_t PurchasesVersion();
    static std::size_t KeyCount();

    // Stops a running update and starts a new one.
    void Sync();
    bool IsUpdating() const { return _updating; }

    // The address of sheet `sheet`: the host, then UrlPattern with the document id.
    std::string Url(std::int64_t sheet) const;
    std::string EffectiveHost() const;
    std::string EffectiveTableId() const;
    static std::filesystem::path CacheFolder();

    void Created() override;
    void Describe(platform::Description& d) const override;

    // Configuration. The launch options "balance-host" and "balance-doc" override the first two.
    std::string Host;  // scheme, host and port, e.g. "https://docs.google.com"; empty: no server
    std::string TableId = "tunnelkin-balance";
    Sheet PurchasesSheet{"purchases", 1};
    Sheet StatsSheet{"stats", 2};
    Sheet ParametersSheet{"parameters", 3};
    platform::net::RequestOptions Request{10, 5, 16 * 1024 * 1024};
    // Lets a test fail one step of replacing the cached set as the file system would: called with
    // "write <sheet name>", "link", "move old cache" or "switch" before that step runs.
    std::function<std::error_code(std::string_view step)> CacheStepFault;

    struct TableState {
        BalanceTable data;
        bool synced = false;
        std::int32_t version = 0;
    };
    const TableState& Table() const { return _table; }

private:
    struct Downloaded {
        const Sheet* sheet;
        std::string body;
    };
    using SheetSource = std::function<std::string(const Sheet&)>;

    platform::Routine Update();
    platform::Routine Download(const Sheet* sheet);
    std::shared_ptr<platform::net::WebRequest> Fetch(const std::string& url) const;
    // The error text when the set could not replace the cached one; the cache is then unchanged.
    std::optional<std::string> StoreCachedSet(std::int32_t version);
    std::error_code Fault(std::string_view step) const;
    std::string CachedText(const Sheet& sheet) const;
    static std::string ShippedText(const Sheet& sheet);
    std::optional<SheetReadError> ReadSet(const SheetSource& source, BalanceTable& table) const;
    void ReadTable();
    void Accept(BalanceTable table);

    TableState _table;
    platform::RoutineHandle _update;
    std::vector<Downloaded> _downloaded;
    std::string _downloadError;
    std::shared_ptr<platform::net::WebRequest> _request;
    bool _updating = false;
};
