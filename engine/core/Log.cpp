/*
 * Sends each log line through one process-wide state: Write hands it to the spdlog logger, then to
 * every registered LogCapture, all under the state's mutex. A capture registers itself when
 * constructed and leaves when destroyed, and guards its own lines with a second mutex. The locks
 * nest in the order state, then capture; the capture's reading methods take only the second.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<spdlog::sinks::sink> console;
    std::vector<LogCapture*> captures;

    LogState() {
        console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        logger = std::make_shared<spdlog::logger>("game", console);
        logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
        logger->set_level(spdlog::level::info);
        // Info is the lowest level in LogLevel, so every line is flushed as it is written.
        logger->flush_on(spdlog::level::info);
    }
};

// Never destroyed: a worker thread (a slow time server's lookup, say) may still log while the process exits.
LogState& State() {
    static LogState* state = new LogState;
    return *state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The text goes in as an argument, not as the format, so braces inside it print as they are.
    s.logger->log(ToSpd(level), "{}", text);
    for (LogCapture* c : s.captures) c->Add(level, text);
}

bool Log::OpenFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    try {
        // The true empties an existing file. The sink's constructor throws when the file can't be
        // opened, which becomes the false below.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
        s.logger->sinks().push_back(sink);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void Log::SetConsole(bool on) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    auto& sinks = s.logger->sinks();
    // Removing first keeps repeated calls harmless: switching on twice still leaves one console
    // sink. File sinks stay.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), s.console), sinks.end());
    if (on) sinks.insert(sinks.begin(), s.console);
}

LogCapture::LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& s = State();
    // Waits for a Write in progress, so no line is added to a capture that is already going away.
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

void LogCapture::Add(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.level == level) out.push_back(l.text);
    return out;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

// Matches whole lines, not parts: "disk" does not count "disk full". Contains follows the same
// rule.
int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
