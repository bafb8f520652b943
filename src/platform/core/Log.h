#pragma once
// The engine's log. Diagnostic lines the game depends on go through here with their exact texts;
// tests capture them with LogCapture.

#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Debug, Info, Warning, Error };

namespace Log {
void Write(LogLevel level, std::string_view text);
// Debug lines reach captures, and the console only while SetDebug(true); when nothing would see
// them they are not even formatted, so per-step diagnostics cost nothing in play.
bool DebugWanted();
void SetDebug(bool enabled);

template <class... A>
void Debug(fmt::format_string<A...> f, A&&... a) {
    if (DebugWanted()) Write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...));
}

template <class... A>
void Info(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Warning(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
}

// Keeps the most recent lines for the debug overlay.
std::vector<std::string> RecentLines(std::size_t max);
void SetQuiet(bool quiet);  // tests silence console output; captures still see everything
}  // namespace Log

struct LogLine {
    LogLevel Level;
    std::string Text;
};

// Records every line written while it lives. Nested captures each see all lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy: worker threads (the analytics check, the store's writer) log while a test reads.
    std::vector<LogLine> Lines() const;
    bool Contains(std::string_view text) const;      // some line contains text
    std::size_t Count(std::string_view text) const;  // lines equal to text
    void Clear();

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogLine> _lines;
};

}  // namespace platform
