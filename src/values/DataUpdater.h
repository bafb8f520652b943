#pragma once
// The balance table: nearly every balance number of the game, read from the three balance sheets
// (purchases, stats, parameters) into one map from a text key to an array of floats.
//
// At creation the loader asks the balance server for the sheets' version (sheet 0). When it
// differs from the version of the cached sheets, it downloads the three sheets one at a time into
// temporary files and replaces the cached set only once all three have arrived; then it stores the
// version. In every case it then reads the table, once per run, from the cache folder
// ("Purchases/" in the persistent data folder) or, where a sheet is not cached, from the copy
// shipped in the read-only data folder ("Purchases/<name>"), sets Synced and raises OnSynced.
//
// Without a server configured (the default; "--balance-host" sets one) it reads the cache or the
// shipped copies straight away. The object survives scene loads; a second loader destroys itself.

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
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
    void Destroyed() override;
    void Describe(platform::Description& d) const override;

    // Configuration. The launch options "balance-host" and "balance-doc" override the first two.
    std::string Host;  // scheme, host and port, e.g. "https://docs.google.com"; empty: no server
    std::string TableId = "tunnelkin-balance";
    Sheet PurchasesSheet{"purchases", 1};
    Sheet StatsSheet{"stats", 2};
    Sheet ParametersSheet{"parameters", 3};
    platform::net::RequestOptions Request{10, 5, 16 * 1024 * 1024};

    struct TableState {
        BalanceTable data;
        bool synced = false;
        std::int32_t version = 0;
    };
    const TableState& Table() const { return _table; }

private:
    struct Staged {
        const Sheet* sheet;
        std::filesystem::path temp;
        std::filesystem::path final;
    };

    platform::Routine Update();
    platform::Routine Download(const Sheet* sheet);
    std::shared_ptr<platform::net::WebRequest> Fetch(const std::string& url) const;
    bool ReplaceCachedSet();
    void DiscardStaged();
    std::string SheetText(const Sheet& sheet) const;
    void ReadTable();

    TableState _table;
    platform::RoutineHandle _update;
    std::vector<Staged> _staged;
    std::string _downloadError;
    std::shared_ptr<platform::net::WebRequest> _request;
    bool _updating = false;
};
