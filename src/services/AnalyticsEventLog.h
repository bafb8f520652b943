#pragma once
// The first analytics back end: a local event log a designer reads to see what players did.
// One JSON object per line in "analytics/<YYYY-MM-DD>.jsonl" of the persistent data folder (the
// UTC date of the wall clock), appended as events happen:
//   {"time":"2026-12-25T18:30:00Z","event":"Buy","params":{"obj":"wall_1"}}
//   {"time":"...","adRevenue":{"revenue":0.0018,"currency":"USD","adType":"rewarded","adNetwork":"house"}}
// Parameters keep their JSON types (an int level stays a number). A line that cannot be written
// is logged once and dropped; the game goes on.

#include <filesystem>
#include <string>

#include "services/AnalyticsBackends.h"

class AnalyticsEventLog final : public IAnalyticsLog {
public:
    static constexpr const char* FolderName = "analytics";

    // folder empty: FolderName in the persistent data folder, found at each write.
    explicit AnalyticsEventLog(std::filesystem::path folder = {});

    void ReportEvent(const std::string& name, const AnalyticsParams& params) override;
    void ReportAdRevenue(const AdRevenueRecord& record) override;

    // The file today's lines go to.
    std::filesystem::path CurrentFile() const;
    std::size_t LinesWritten() const { return _lines; }

private:
    void Append(const std::string& line);

    std::filesystem::path _folder;
    std::size_t _lines = 0;
    bool _failureLogged = false;
};
