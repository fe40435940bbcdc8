/*
 * Turns each message into a LogEntry, prints it to stderr through spdlog when the console is on,
 * and then passes it to the registered listeners. A single mutex guards the listener list, the
 * token counter and the console switch. LogCapture is an ordinary listener that stores entries
 * from its construction to its destruction, so silencing the console does not affect it.
 */
#include "engine/platform/Log.h"

#include <mutex>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int32_t, Log::Listener>> listeners;
    int32_t nextToken = 1;
    bool console = true;
    std::shared_ptr<spdlog::logger> logger;

    LogState() {
        // spdlog keeps loggers by name and throws on a duplicate, so this name must be created
        // just once; the static in State sees to that.
        logger = spdlog::stderr_color_mt("hero");
        logger->set_pattern("[%l] %v");
        logger->set_level(spdlog::level::info);
    }
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Write(LogType type, std::string_view message) {
    LogState& s = State();
    LogEntry entry{type, std::string(message), {}};
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(s.mutex);
        if (s.console) {
            switch (type) {
                // The message is passed as an argument, not as the format, so braces in its text
                // are printed as they are.
                case LogType::Info: s.logger->info("{}", message); break;
                case LogType::Warning: s.logger->warn("{}", message); break;
                case LogType::Error: s.logger->error("{}", message); break;
                case LogType::Exception: s.logger->critical("{}", message); break;
            }
        }
        listeners.reserve(s.listeners.size());
        // Listeners are copied, so one that adds or removes listeners during delivery does not
        // disturb the loop below; the change counts from the next entry.
        for (auto& [token, l] : s.listeners) listeners.push_back(l);
    }
    // Listeners run outside the lock so that they may log themselves.
    for (auto& l : listeners) l(entry);
}

int32_t Log::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int32_t token = s.nextToken++;
    s.listeners.emplace_back(token, std::move(listener));
    return token;
}

void Log::RemoveListener(int32_t token) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // An unknown or already removed token matches nothing and is ignored.
    std::erase_if(s.listeners, [token](auto& p) { return p.first == token; });
}

void Log::SetConsoleEnabled(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
}

LogCapture::LogCapture() {
    // The listener holds this object's address, which is why copying is deleted in the header.
    token_ = Log::AddListener([this](const LogEntry& e) { entries_.push_back(e); });
}

LogCapture::~LogCapture() { Log::RemoveListener(token_); }

// An empty search text counts by type alone.
int32_t LogCapture::Count(LogType type, std::string_view contains) const {
    int32_t n = 0;
    for (auto& e : entries_)
        if (e.type == type && (contains.empty() || e.message.find(contains) != std::string::npos)) ++n;
    return n;
}

bool LogCapture::Contains(std::string_view text) const {
    for (auto& e : entries_)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine
