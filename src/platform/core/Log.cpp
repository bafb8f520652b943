/*
 * Takes log lines from any thread and fans each one out to the registered captures, a short recent
 * history and a coloured stderr logger. Write does the fan-out under one mutex, and the captures'
 * readers take that same mutex because Write appends to their lines. The debug and quiet switches
 * limit what is printed, not what captures receive.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <deque>
#include <mutex>

namespace platform {
namespace {
struct LogState {
    // Lines come from worker threads too; one writer at a time keeps the captures and the
    // recent lines whole.
    std::mutex Mutex;
    std::vector<LogCapture*> Captures;
    std::deque<std::string> Recent;
    bool Quiet = false;
    bool Debug = false;
    std::shared_ptr<spdlog::logger> Sink;

    // Built on the first printed line; Write calls it with Mutex held, so two threads can't both
    // create the logger.
    spdlog::logger& Logger() {
        if (!Sink) {
            Sink = spdlog::stderr_color_mt("tunnelkin");
            Sink->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        }
        return *Sink;
    }
};
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    std::lock_guard lock(s.Mutex);
    // Runs before the level and quiet checks, so a capture also sees debug and silenced lines.
    for (auto* c : s.Captures) c->_lines.push_back(LogLine{level, std::string(text)});
    if (level == LogLevel::Debug) {
        // Never in the overlay's recent lines: a per-step line would push everything else out.
        if (s.Debug && !s.Quiet) s.Logger().info("[debug] {}", text);
        return;
    }
    s.Recent.emplace_back(text);
    if (s.Recent.size() > 200) s.Recent.pop_front();
    if (s.Quiet) return;
    switch (level) {
        case LogLevel::Debug:
        case LogLevel::Info:
            // Passed as an argument, so braces inside text are not parsed as a format.
            s.Logger().info("{}", text);
            break;
        case LogLevel::Warning:
            s.Logger().warn("{}", text);
            break;
        case LogLevel::Error:
            s.Logger().error("{}", text);
            break;
    }
}

std::vector<std::string> Log::RecentLines(std::size_t max) {
    std::lock_guard lock(State().Mutex);
    auto& r = State().Recent;
    // Asking for 50 when 30 are held gives 30; without the clamp the start would fall before
    // begin().
    std::size_t n = std::min(max, r.size());
    return std::vector<std::string>(r.end() - static_cast<std::ptrdiff_t>(n), r.end());
}

bool Log::DebugWanted() {
    const auto& s = State();
    // A capture counts as wanting debug lines even while printing them is off.
    return s.Debug || !s.Captures.empty();
}

void Log::SetDebug(bool enabled) {
    State().Debug = enabled;
}

void Log::SetQuiet(bool quiet) {
    State().Quiet = quiet;
}

LogCapture::LogCapture() {
    std::lock_guard lock(State().Mutex);
    State().Captures.push_back(this);
}
LogCapture::~LogCapture() {
    std::lock_guard lock(State().Mutex);
    // Write would otherwise append through a dangling pointer.
    std::erase(State().Captures, this);
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(State().Mutex);
    return _lines;
}
void LogCapture::Clear() {
    std::lock_guard lock(State().Mutex);
    _lines.clear();
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(State().Mutex);
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const LogLine& l) { return l.Text.find(text) != std::string::npos; });
}
std::size_t LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(State().Mutex);
    // Matches whole lines, unlike Contains: for the line "door open", "door" is contained but
    // counts 0.
    return static_cast<std::size_t>(
        std::count_if(_lines.begin(), _lines.end(), [&](const LogLine& l) { return l.Text == text; }));
}

}  // namespace platform
