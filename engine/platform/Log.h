#pragma once
// Engine log: levelled messages through spdlog, with listeners (on-screen overlays)
// and a capturing sink for tests.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

enum class LogType { Info, Warning, Error, Exception };

struct LogEntry {
    LogType type;
    std::string message;
    std::string stackTrace;  // empty in release builds and tests
};

class Log {
public:
    using Listener = std::function<void(const LogEntry&)>;

    static void Write(LogType type, std::string_view message);
    static void Info(std::string_view message) { Write(LogType::Info, message); }
    static void Warning(std::string_view message) { Write(LogType::Warning, message); }
    static void Error(std::string_view message) { Write(LogType::Error, message); }
    static void Exception(std::string_view message) { Write(LogType::Exception, message); }

    template <typename... A>
    static void Infof(fmt::format_string<A...> f, A&&... a) { Info(fmt::format(f, std::forward<A>(a)...)); }
    template <typename... A>
    static void Warningf(fmt::format_string<A...> f, A&&... a) { Warning(fmt::format(f, std::forward<A>(a)...)); }
    template <typename... A>
    static void Errorf(fmt::format_string<A...> f, A&&... a) { Error(fmt::format(f, std::forward<A>(a)...)); }

    // Listeners see every entry after it is written. Returns a token for removal.
    static int32_t AddListener(Listener listener);
    static void RemoveListener(int32_t token);

    // Console output can be silenced (tests keep the capture).
    static void SetConsoleEnabled(bool enabled);
};

// Captures every entry written while it lives (nested captures each see everything).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    // Number of entries of the type whose message contains the text.
    int32_t Count(LogType type, std::string_view contains = {}) const;
    bool Contains(std::string_view text) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<LogEntry> entries_;
    int32_t token_ = 0;
};

}  // namespace engine
