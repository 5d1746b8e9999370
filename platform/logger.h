// The programs' one logger: every line carries a severity and the component that wrote it,
// and one installed sink decides where it goes (the system log, standard error, both for a
// service, or memory in tests). Sinks write a line as "component: text", or as the text
// alone when the component is empty: a program's own front speaks under its own name,
// which the system log already shows.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Trace, Info, Warning, Error };

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string component;  // empty for the program's own front
    std::string text;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogEntry& entry) = 0;
};

// Writes one line when its level reaches the logger's minimum level. Safe from any thread:
// the CAPI receive thread logs as well as the main thread.
void log(LogLevel level, std::string_view component, std::string_view text);
// Whether a line of this level would be written; lets callers skip building costly texts.
bool isLogged(LogLevel level);

// Lines below `minimum` are dropped; the default is Info.
void setMinimumLogLevel(LogLevel minimum);
// Installs the process's sink and returns the previous one; nullptr restores the default,
// the system log.
LogSink* setLogSink(LogSink* sink);

// syslog(3) under the program's name; Trace and Info as LOG_DEBUG and LOG_INFO.
class SystemLogSink final : public LogSink {
public:
    void write(const LogEntry& entry) override;
};

// "component: text" on standard error, for programs without a window.
class StandardErrorSink final : public LogSink {
public:
    void write(const LogEntry& entry) override;
};

// A service without a window: every line on standard error (the service manager's
// journal, or the terminal it was started from) and in the system log under the program's
// name with its process id, as a daemon.
class ServiceLogSink final : public LogSink {
public:
    explicit ServiceLogSink(std::string programName);
    ~ServiceLogSink() override;
    ServiceLogSink(const ServiceLogSink&) = delete;
    ServiceLogSink& operator=(const ServiceLogSink&) = delete;

    void write(const LogEntry& entry) override;

private:
    std::string programName_;  // syslog keeps a pointer to it while the sink lives
    SystemLogSink systemLog_;
    StandardErrorSink standardError_;
};

// Keeps every line, for tests.
class MemoryLogSink final : public LogSink {
public:
    void write(const LogEntry& entry) override;
    std::vector<LogEntry> entries() const;
    // Whether some line of this component contains `text`.
    bool contains(std::string_view component, std::string_view text) const;

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

// Installs a sink for the lifetime of a scope (a test) and restores the previous one.
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink& sink) : previous_(setLogSink(&sink)) {}
    ~ScopedLogSink() { setLogSink(previous_); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink* previous_;
};

}  // namespace platform
