#include "values/DataUpdater.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <unordered_map>

#include "platform/app/Runtime.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Folders.h"
#include "platform/store/Settings.h"
#include "values/BalanceSheet.h"

namespace fs = std::filesystem;
namespace Log = platform::Log;

namespace {

// The table lives as long as the loader that read it; readers only see it while it lives.
const DataUpdater::TableState& State() {
    static const DataUpdater::TableState none;
    const DataUpdater* loader = DataUpdater::Instance();
    return loader ? loader->Table() : none;
}

std::string Shorten(std::string_view text) {
    std::string out(platform::NumberFormat::Trim(text.substr(0, 80)));
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return text.size() > 80 ? out + "..." : out;
}

std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

bool DataUpdater::Synced() {
    return State().synced;
}

namespace {
struct SyncAnnouncement {
    platform::Event<> OnSynced;
};
}  // namespace

platform::Event<>& DataUpdater::OnSynced() {
    // Kept for the run, not by the loader: value assets wait for the table before any loader
    // exists, and the loader itself survives scene loads.
    platform::Engine& engine = platform::Engine::Current();
    return engine.GetContext().Keep<SyncAnnouncement>(engine.PersistentScene()).OnSynced;
}

const std::vector<float>* DataUpdater::GetData(std::string_view id) {
    auto& s = State();
    if (!s.synced) return nullptr;
    auto it = s.data.find(id);
    return it == s.data.end() ? nullptr : &it->second;
}

float DataUpdater::GetValue(std::string_view id) {
    const std::vector<float>* row = GetData(id);
    return row && !row->empty() ? row->front() : NoValue;
}

std::int32_t DataUpdater::PurchasesVersion() {
    return State().version;
}

std::size_t DataUpdater::KeyCount() {
    return State().data.size();
}

std::string DataUpdater::EffectiveHost() const {
    std::string host = platform::LaunchOption(HostOption).value_or(Host);
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host;
}

std::string DataUpdater::EffectiveTableId() const {
    return platform::LaunchOption(DocumentOption).value_or(TableId);
}

std::string DataUpdater::Url(std::int64_t sheet) const {
    std::string path = UrlPattern;
    path.replace(path.find("{0}"), 3, platform::net::EscapeComponent(EffectiveTableId()));
    path.replace(path.find("{1}"), 3, std::to_string(sheet));
    return EffectiveHost() + path;
}

fs::path DataUpdater::CacheFolder() {
    return platform::Folders::PersistentDataPath() / CacheFolderName;
}

void DataUpdater::Created() {
    if (Instance() && Instance() != this) {
        Object().GetScene().Destroy(Object());
        return;
    }
    Publish(*this);
    _table.version = platform::Settings::GetInt(VersionKey, 0);
    platform::Engine::Current().DontDestroyOnLoad(Object());
    Sync();
}

void DataUpdater::Destroyed() {
    if (Instance() != this) return;
    DiscardStaged();
    Withdraw(*this);
}

void DataUpdater::Sync() {
    StopRoutine(_update);
    DiscardStaged();
    _update = StartRoutine(Update());
}

std::shared_ptr<platform::net::WebRequest> DataUpdater::Fetch(const std::string& url) const {
    platform::net::Web* web = platform::net::Web::Current();
    if (!web) return nullptr;
    return web->Get(url, Request);
}

platform::Routine DataUpdater::Update() {
    // Cleared however the routine ends, also when it is stopped.
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(_updating);
    auto& s = _table;
    if (EffectiveHost().empty()) {
        Log::Info("No balance server configured; reading the cached or shipped balance sheets");
        ReadTable();
        co_return;
    }
    const std::string url = Url(0);
    Log::Info("Downloading: {}...", url);
    _request = Fetch(url);
    co_await platform::WaitUntil{[this] { return !_request || _request->IsDone(); }};
    const auto request = std::move(_request);
    if (!request || !request->Succeeded()) {
        Log::Warning("Balance version request failed ({}); reading the cached or shipped balance sheets",
                     request ? request->Error() : std::string("no web facility"));
        ReadTable();
        co_return;
    }
    const std::string text = request->Body();
    const auto version = platform::NumberFormat::ParseInt32(text);
    if (!version) {
        // A captive portal or an error page: as good as no answer.
        Log::Warning(
            "Balance version answer is not a whole number ('{}'); reading the cached or shipped "
            "balance sheets",
            Shorten(text));
        ReadTable();
        co_return;
    }
    Log::Info("StringVersion {}", text);
    if (*version == s.version) {
        ReadTable();
        co_return;
    }

    for (const Sheet* sheet : {&PurchasesSheet, &StatsSheet, &ParametersSheet}) {
        _downloadError.clear();
        co_await Download(sheet);
        if (!_downloadError.empty()) {
            Log::Error("Downloading error: {}", _downloadError);
            DiscardStaged();
            ReadTable();
            co_return;
        }
    }
    if (!ReplaceCachedSet()) {
        ReadTable();
        co_return;
    }
    s.version = *version;
    platform::Settings::SetInt(VersionKey, *version);
    ReadTable();
    Log::Info("<color=yellow>Purchases sync completed!</color>");
}

platform::Routine DataUpdater::Download(const Sheet* sheet) {
    Log::Info("<color=yellow>{} purchases sync started...</color>", sheet->Name);
    const std::string url = Url(sheet->Id);
    Log::Info("Downloading: {}...", url);
    _request = Fetch(url);
    co_await platform::WaitUntil{[this] { return !_request || _request->IsDone(); }};
    const auto request = std::move(_request);
    if (!request || !request->Succeeded()) {
        _downloadError = sheet->Name + ": " + (request ? request->Error() : std::string("no web facility"));
        co_return;
    }
    if (request->Body().empty()) {
        // Keeping the old set is better than a set with one sheet missing.
        _downloadError = sheet->Name + ": the sheet arrived empty";
        co_return;
    }
    const fs::path folder = CacheFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    Staged staged{sheet, folder / (sheet->Name + ".csv.download"), folder / (sheet->Name + ".csv")};
    {
        std::ofstream out(staged.temp, std::ios::binary | std::ios::trunc);
        out.write(request->Body().data(), static_cast<std::streamsize>(request->Body().size()));
        out.close();
        if (!out) {
            _downloadError = sheet->Name + ": cannot write " + staged.temp.string();
            fs::remove(staged.temp, ec);
            co_return;
        }
    }
    _staged.push_back(std::move(staged));
}

bool DataUpdater::ReplaceCachedSet() {
    for (const Staged& staged : _staged) {
        std::error_code ec;
        fs::rename(staged.temp, staged.final, ec);
        if (ec) {
            Log::Error("Downloading error: cannot replace {}: {}", staged.final.string(), ec.message());
            DiscardStaged();
            return false;
        }
        Log::Info("Sheet {} downloaded to <color=grey>{}</color>", staged.sheet->Id, staged.final.string());
    }
    _staged.clear();
    return true;
}

void DataUpdater::DiscardStaged() {
    for (const Staged& staged : _staged) {
        std::error_code ec;
        fs::remove(staged.temp, ec);
    }
    _staged.clear();
}

std::string DataUpdater::SheetText(const Sheet& sheet) const {
    const fs::path cached = CacheFolder() / (sheet.Name + ".csv");
    std::error_code ec;
    if (fs::is_regular_file(cached, ec))
        if (auto text = ReadFile(cached)) return *text;
    return platform::TextResources::Load(std::string(CacheFolderName) + "/" + sheet.Name).value_or("");
}

void DataUpdater::ReadTable() {
    auto& s = _table;
    if (!s.data.empty()) return;  // once per run
    struct Step {
        const Sheet* sheet;
        bool rows;
    };
    for (const Step step :
         {Step{&PurchasesSheet, true}, Step{&StatsSheet, false}, Step{&ParametersSheet, true}}) {
        const std::string text = SheetText(*step.sheet);
        if (step.sheet == &PurchasesSheet) Log::Info("MainSheet text \n{}", text);
        if (text.empty()) continue;
        const BalanceSheet::Normalized sheet = BalanceSheet::Normalize(text);
        const auto error = step.rows ? BalanceSheet::ReadRows(sheet, step.sheet->Name, s.data)
                                     : BalanceSheet::ReadColumns(sheet, step.sheet->Name, s.data);
        if (error) {
            Log::Error("{}; the balance table stays unread for this run", error->Describe());
            return;
        }
    }
    s.synced = true;
    OnSynced().Raise();
}

void DataUpdater::Describe(platform::Description& d) const {
    d.Set("Synced", Synced());
    d.Set("keys", static_cast<int>(KeyCount()));
    d.Set("purchasesVersion", static_cast<int>(PurchasesVersion()));
    d.Set("host", EffectiveHost());
    d.Set("tableId", EffectiveTableId());
    d.Set("updating", IsUpdating());
}
