#include "platform/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <deque>

namespace platform {
namespace {
struct LogState {
    std::vector<LogCapture*> captures;
    std::deque<std::string> recent;
    bool quiet = false;
    bool debug = false;
    std::shared_ptr<spdlog::logger> logger;

    spdlog::logger& Logger() {
        if (!logger) {
            logger = spdlog::stderr_color_mt("tunnelkin");
            logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        }
        return *logger;
    }
};
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    for (auto* c : s.captures) c->_lines.push_back(LogLine{level, std::string(text)});
    if (level == LogLevel::Debug) {
        // Never in the overlay's recent lines: a per-step line would push everything else out.
        if (s.debug && !s.quiet) s.Logger().info("[debug] {}", text);
        return;
    }
    s.recent.emplace_back(text);
    if (s.recent.size() > 200) s.recent.pop_front();
    if (s.quiet) return;
    switch (level) {
        case LogLevel::Debug:
        case LogLevel::Info:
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
    auto& r = State().recent;
    std::size_t n = std::min(max, r.size());
    return std::vector<std::string>(r.end() - static_cast<std::ptrdiff_t>(n), r.end());
}

bool Log::DebugWanted() {
    const auto& s = State();
    return s.debug || !s.captures.empty();
}

void Log::SetDebug(bool enabled) {
    State().debug = enabled;
}

void Log::SetQuiet(bool quiet) {
    State().quiet = quiet;
}

LogCapture::LogCapture() {
    State().captures.push_back(this);
}
LogCapture::~LogCapture() {
    std::erase(State().captures, this);
}

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}
std::size_t LogCapture::Count(std::string_view text) const {
    return static_cast<std::size_t>(
        std::count_if(_lines.begin(), _lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace platform
