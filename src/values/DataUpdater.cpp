/*
 * Fills the run's balance table once and hands it out through static getters that look up the
 * published loader. Created starts Update, which compares the server's version with the stored one
 * and then either downloads, checks, caches and accepts a new set, or falls back to ReadTable.
 * Both ways end in Accept, which fixes the table and raises OnSynced. Update, Download and
 * StoreCachedSet pass their work along in _downloaded, _downloadError and _request, so just one
 * update may run at a time.
 */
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
    // Without a loader, readers get this empty state: not synced, no keys, version 0. It is static
    // because callers receive a reference.
    static const DataUpdater::TableState none;
    const DataUpdater* loader = DataUpdater::Instance();
    return loader ? loader->Table() : none;
}

// Makes foreign text fit for one log line. The cut comes before the trim, so a text of 100 bytes
// gives at most 80 of them plus "...".
std::string Shorten(std::string_view text) {
    std::string out(platform::NumberFormat::Trim(text.substr(0, 80)));
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return text.size() > 80 ? out + "..." : out;
}

// An empty file gives an empty string; nullopt means that it could not be opened.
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
// Local to this file, so other code reaches the event through OnSynced() alone.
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

// The synced check matters: after a failed start-up read the table can hold some keys, and these
// must not be served.
const std::vector<float>* DataUpdater::GetData(std::string_view id) {
    auto& s = State();
    if (!s.synced) return nullptr;
    auto it = s.data.find(id);
    return it == s.data.end() ? nullptr : &it->second;
}

float DataUpdater::GetValue(std::string_view id) {
    const std::vector<float>* row = GetData(id);
    // A key with an empty row reads like a missing key.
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

// Both placeholders must stay in UrlPattern, since replace throws when find comes back with npos.
// Sheet 2 ends in "gid=2".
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
    // A second loader leaves before Publish and Sync, so the first one stays published and its
    // table untouched.
    if (Instance() && Instance() != this) {
        Object().GetScene().Destroy(Object());
        return;
    }
    Publish(*this);
    // Must be loaded before Sync, because Update compares the server's answer with it.
    _table.version = platform::Settings::GetInt(VersionKey, 0);
    platform::Engine::Current().DontDestroyOnLoad(Object());
    Sync();
}

void DataUpdater::Sync() {
    // The old routine has to end before the new one starts: both would use the same request and
    // download list, and the old one's Running guard would clear _updating under the new one.
    StopRoutine(_update);
    _downloaded.clear();
    _update = StartRoutine(Update());
}

// Gives nullptr without a web facility; both callers stop waiting at once then and treat it as a
// failed request.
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
    // Taken out of the member but kept as a local, so the body that text refers to lives until the
    // version is parsed and logged.
    const auto request = std::move(_request);
    if (!request || !request->Succeeded()) {
        Log::Warning("Balance version request failed ({}); reading the cached or shipped balance sheets",
                     request ? request->Error() : std::string("no web facility"));
        ReadTable();
        co_return;
    }
    const std::string_view text = BalanceSheet::StripByteOrderMark(request->Body());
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
    // Any other version, also a lower one: the server's set is the one to play with.
    if (*version == s.version) {
        // With version 7 stored, an answer of 7 reads the cache, while 6 or 8 leads to a download.
        ReadTable();
        co_return;
    }

    _downloaded.clear();
    // The addresses of these members identify the sheets from here on: ReadSet's source below
    // finds a body by comparing pointers.
    for (const Sheet* sheet : {&PurchasesSheet, &StatsSheet, &ParametersSheet}) {
        // Download reports failure through this member alone, so it must be empty before each
        // call.
        _downloadError.clear();
        co_await Download(sheet);
        if (!_downloadError.empty()) {
            Log::Error("Downloading error: {}", _downloadError);
            _downloaded.clear();
            ReadTable();
            co_return;
        }
    }
    // Read whole before anything is replaced: a set with one bad cell must not reach the cache.
    BalanceTable table;
    // The source hands ReadSet the bodies held in memory, so the cache folder is not touched yet.
    const auto error = ReadSet(
        [this](const Sheet& sheet) {
            for (const Downloaded& d : _downloaded)
                if (d.sheet == &sheet) return d.body;
            return std::string();
        },
        table);
    if (error) {
        Log::Error("{}; the downloaded balance sheets of version {} are discarded", error->Describe(),
                   *version);
        _downloaded.clear();
        ReadTable();
        co_return;
    }
    // Needs the bodies in _downloaded, so it runs before they are cleared. A failure here does not
    // stop the table from being accepted.
    const auto stored = StoreCachedSet(*version);
    _downloaded.clear();
    Accept(std::move(table));
    if (stored) {
        Log::Error(
            "Downloading error: cannot store the balance sheets of version {} ({}); they serve this run, the "
            "cached set stays and the next start downloads them again",
            *version, *stored);
        co_return;
    }
    // Recorded only after the set is stored, so the version in the settings does not run ahead of
    // the cached files.
    s.version = *version;
    platform::Settings::SetInt(VersionKey, *version);
    Log::Info("<color=yellow>Purchases sync completed!</color>");
}

// Ends in one of two ways: the body is appended to _downloaded, or _downloadError is set and
// nothing is appended.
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
    _downloaded.push_back({sheet, request->Body()});
}

// Without a hook this is the empty error code, which lets the step go ahead.
std::error_code DataUpdater::Fault(std::string_view step) const {
    return CacheStepFault ? CacheStepFault(step) : std::error_code();
}

// Writes the set into a new folder, points a temporary link at it and renames that link over the
// cache. The cache is not touched before the last two steps, and fail undoes whatever has been
// done when a step goes wrong.
std::optional<std::string> DataUpdater::StoreCachedSet(std::int32_t version) {
    const fs::path data = platform::Folders::PersistentDataPath();
    const fs::path sets = data / CacheSetsFolderName;
    const fs::path cache = CacheFolder();
    const fs::path next = data / (std::string(CacheFolderName) + ".next");
    std::error_code ec;
    fs::create_directories(sets, ec);
    if (ec) return "cannot create " + sets.string() + ": " + ec.message();
    // A fresh folder: the set the link names now may carry the same version.
    std::string name;
    // The empty name forces the first pass. If "7-1" exists, version 7 goes to "7-2".
    for (int n = 1; name.empty() || fs::exists(sets / name, ec); ++n)
        name = std::to_string(version) + "-" + std::to_string(n);
    const fs::path folder = sets / name;
    bool movedOld = false;
    const fs::path old = sets / (name + ".old");
    // Puts a moved plain folder back first, then removes the temporary link and the new folder.
    // Clean-up errors go to their own code, so the text names the step that failed.
    auto fail = [&](std::string what, std::error_code error) -> std::optional<std::string> {
        std::error_code ignored;
        if (movedOld) fs::rename(old, cache, ignored);
        fs::remove(next, ignored);
        fs::remove_all(folder, ignored);
        return what + ": " + error.message();
    };

    fs::create_directory(folder, ec);
    if (ec) return fail("cannot create " + folder.string(), ec);
    for (const Downloaded& d : _downloaded) {
        const fs::path file = folder / (d.sheet->Name + ".csv");
        ec = Fault("write " + d.sheet->Name);
        if (!ec) {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(d.body.data(), static_cast<std::streamsize>(d.body.size()));
            // Closed before the check, because buffered bytes may fail only when they are flushed.
            out.close();
            if (!out) ec = std::make_error_code(std::errc::io_error);
        }
        if (ec) return fail("cannot write " + file.string(), ec);
    }
    // A link left by an interrupted run would make creating the new one fail.
    fs::remove(next, ec);
    ec = Fault("link");
    // The target is relative, so it resolves from the data folder in which the link lies.
    if (!ec) fs::create_directory_symlink(fs::path(CacheSetsFolderName) / name, next, ec);
    if (ec) return fail("cannot link " + next.string(), ec);
    // A cache of an earlier game version is a plain folder, which no rename can replace: it moves
    // aside first (a start in between finds no cache and reads the shipped copies).
    if (fs::is_directory(fs::symlink_status(cache, ec))) {
        ec = Fault("move old cache");
        if (!ec) fs::rename(cache, old, ec);
        if (ec) return fail("cannot move " + cache.string(), ec);
        movedOld = true;
    }
    ec = Fault("switch");
    if (!ec) fs::rename(next, cache, ec);
    if (ec) return fail("cannot replace " + cache.string(), ec);

    for (const Downloaded& d : _downloaded)
        Log::Info("Sheet {} downloaded to <color=grey>{}</color>", d.sheet->Id,
                  (cache / (d.sheet->Name + ".csv")).string());
    // Earlier sets are no longer named by the link.
    for (const auto& entry : fs::directory_iterator(sets, ec)) {
        // This also clears the ".old" folder that a plain cache was moved to.
        if (entry.path().filename() == name) continue;
        std::error_code ignored;
        fs::remove_all(entry.path(), ignored);
    }
    return std::nullopt;
}

// Falls back sheet by sheet: one that is missing or cannot be opened comes from the shipped copy,
// while the others still come from the cache.
std::string DataUpdater::CachedText(const Sheet& sheet) const {
    const fs::path cached = CacheFolder() / (sheet.Name + ".csv");
    std::error_code ec;
    if (fs::is_regular_file(cached, ec))
        if (auto text = ReadFile(cached)) return *text;
    return ShippedText(sheet);
}

std::string DataUpdater::ShippedText(const Sheet& sheet) {
    // A sheet that is not shipped becomes an empty text, which ReadSet skips.
    return platform::TextResources::Load(std::string(CacheFolderName) + "/" + sheet.Name).value_or("");
}

// Reads the sheets in a fixed order into one table and stops at the first error. The table may
// then be partly filled, so callers pass a fresh one for each attempt.
std::optional<SheetReadError> DataUpdater::ReadSet(const SheetSource& source, BalanceTable& table) const {
    struct Step {
        const Sheet* sheet;
        bool rows;
    };
    for (const Step step :
         {Step{&PurchasesSheet, true}, Step{&StatsSheet, false}, Step{&ParametersSheet, true}}) {
        const std::string text = source(*step.sheet);
        if (text.empty()) continue;
        const BalanceSheet::Normalized sheet = BalanceSheet::Normalize(text);
        if (step.sheet == &PurchasesSheet) {
            // The text itself can be megabytes: only asked for, at debug level.
            Log::Info("MainSheet '{}': {} bytes, {} rows", step.sheet->Name, text.size(), sheet.DataRows());
            Log::Debug("MainSheet text \n{}", text);
        }
        auto error = step.rows ? BalanceSheet::ReadRows(sheet, step.sheet->Name, table)
                               : BalanceSheet::ReadColumns(sheet, step.sheet->Name, table);
        if (error) return error;
    }
    return std::nullopt;
}

void DataUpdater::ReadTable() {
    auto& s = _table;
    if (s.synced || !s.data.empty()) return;  // once per run
    std::error_code ec;
    // Follows the link, so a link whose set is gone counts as no cache.
    if (fs::is_directory(CacheFolder(), ec)) {
        BalanceTable table;
        const auto error = ReadSet([this](const Sheet& sheet) { return CachedText(sheet); }, table);
        if (!error) {
            Accept(std::move(table));
            return;
        }
        // Forgetting its version makes the next start with a server download a whole new set.
        Log::Error("{}; the cached balance sheets do not read, the shipped ones are read instead",
                   error->Describe());
        s.version = 0;
        platform::Settings::SetInt(VersionKey, 0);
    }
    // A new table, so keys read from a broken cache do not mix with the shipped ones.
    BalanceTable table;
    if (const auto error = ReadSet(ShippedText, table)) {
        Log::Error(
            "Start-up error: the shipped balance sheets do not read ({}); this run has no balance table",
            error->Describe());
        // Synced stays false here, so GetData still gives nothing, though KeyCount counts these
        // keys.
        s.data = std::move(table);  // the keys read before the bad cell, as the design says
        return;
    }
    Accept(std::move(table));
}

void DataUpdater::Accept(BalanceTable table) {
    auto& s = _table;
    if (s.synced || !s.data.empty()) return;  // the table is fixed for the rest of the run
    s.data = std::move(table);
    // Data and flag are set before the raise, so handlers can already call GetData.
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
