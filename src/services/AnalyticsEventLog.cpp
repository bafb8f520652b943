/*
 * Turns each event or revenue record into one JSON object and appends it as a line to a file named
 * by date. Both report methods hand their text to Append, which opens the file afresh for each
 * line and works out the path again, so a run that crosses midnight UTC moves on to the next file.
 */
#include "services/AnalyticsEventLog.h"

#include <fstream>
#include <system_error>
#include <type_traits>

#include "platform/core/Log.h"
#include "platform/core/WallClock.h"
#include "platform/serial/Json.h"
#include "platform/store/Folders.h"
#include "services/IsoTime.h"

namespace {

platform::Json ToJson(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> platform::Json {
            using T = std::decay_t<decltype(v)>;
            // std::int64_t may be long and not long long, as on 64-bit Linux, so the cast gives
            // Json the exact integer type. The other alternatives pass through with their own
            // types.
            if constexpr (std::is_same_v<T, long long>)
                return platform::Json(static_cast<std::int64_t>(v));
            else
                return platform::Json(v);
        },
        value);
}

}  // namespace

AnalyticsEventLog::AnalyticsEventLog(std::filesystem::path folder) : _folder(std::move(folder)) {}

std::filesystem::path AnalyticsEventLog::CurrentFile() const {
    const std::filesystem::path folder =
        _folder.empty() ? platform::Folders::PersistentDataPath() / FolderName : _folder;
    return folder / (IsoDate(platform::WallClock::Now()) + ".jsonl");
}

void AnalyticsEventLog::ReportEvent(const std::string& name, const AnalyticsParams& params) {
    platform::Json line = platform::Json::MakeObject({{"time", IsoTime(platform::WallClock::Now())}});
    line.Set("event", name);
    platform::Json p = platform::Json::MakeObject();
    for (const auto& [key, value] : params) p.Set(key, ToJson(value));
    line.Set("params", std::move(p));
    Append(line.Dump());
}

void AnalyticsEventLog::ReportAdRevenue(const AdRevenueRecord& record) {
    platform::Json line = platform::Json::MakeObject({{"time", IsoTime(platform::WallClock::Now())}});
    line.Set("adRevenue", platform::Json::MakeObject({{"revenue", record.Revenue},
                                                      {"currency", record.Currency},
                                                      {"adType", AdRevenueTypeName(record.AdType)},
                                                      {"adNetwork", record.AdNetwork}}));
    Append(line.Dump());
}

void AnalyticsEventLog::Append(const std::string& line) {
    const std::filesystem::path file = CurrentFile();
    std::error_code ec;
    // The error code form does not throw; if the folder cannot be made, the open below fails and
    // is handled there.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Append mode keeps the lines of earlier runs, and binary mode keeps the line ending a single
    // byte on Windows too.
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << line << '\n';
    // Flushed before the check, so a write error such as a full disk shows here and the line is
    // not counted.
    out.flush();
    if (!out) {
        if (!_failureLogged)
            platform::Log::Error("Analytics: the event log {} cannot be written; events are not logged",
                                 file.string());
        // Never reset, so later failures are silent, though each new line is still tried.
        _failureLogged = true;
        return;
    }
    ++_lines;
}
