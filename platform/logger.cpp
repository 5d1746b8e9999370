// The logger's sink selection and its three sinks.
#include "logger.h"

#include <syslog.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>

namespace platform {
namespace {

std::mutex sinkMutex;
LogSink* installedSink = nullptr;
std::atomic<LogLevel> minimumLevel{LogLevel::Info};

SystemLogSink& defaultSink() {
    static SystemLogSink sink;
    return sink;
}

int syslogPriority(LogLevel level) {
    switch (level) {
        case LogLevel::Trace:
            return LOG_DEBUG;
        case LogLevel::Info:
            return LOG_INFO;
        case LogLevel::Warning:
            return LOG_WARNING;
        case LogLevel::Error:
            return LOG_ERR;
    }
    return LOG_ERR;
}

std::string lineOf(const LogEntry& entry) {
    return entry.component.empty() ? entry.text : entry.component + ": " + entry.text;
}

}  // namespace

bool isLogged(LogLevel level) {
    return level >= minimumLevel.load();
}

void log(LogLevel level, std::string_view component, std::string_view text) {
    if (!isLogged(level)) {
        return;
    }
    const LogEntry entry{level, std::string(component), std::string(text)};
    const std::lock_guard lock(sinkMutex);
    (installedSink != nullptr ? *installedSink : defaultSink()).write(entry);
}

void setMinimumLogLevel(LogLevel minimum) {
    minimumLevel.store(minimum);
}

LogSink* setLogSink(LogSink* sink) {
    const std::lock_guard lock(sinkMutex);
    return std::exchange(installedSink, sink);
}

void SystemLogSink::write(const LogEntry& entry) {
    syslog(syslogPriority(entry.level), "%s", lineOf(entry).c_str());
}

void StandardErrorSink::write(const LogEntry& entry) {
    std::fprintf(stderr, "%s\n", lineOf(entry).c_str());
}

ServiceLogSink::ServiceLogSink(std::string programName) : programName_(std::move(programName)) {
    openlog(programName_.c_str(), LOG_PID, LOG_DAEMON);
}

ServiceLogSink::~ServiceLogSink() {
    closelog();
}

void ServiceLogSink::write(const LogEntry& entry) {
    standardError_.write(entry);
    systemLog_.write(entry);
}

void MemoryLogSink::write(const LogEntry& entry) {
    const std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

std::vector<LogEntry> MemoryLogSink::entries() const {
    const std::lock_guard lock(mutex_);
    return entries_;
}

bool MemoryLogSink::contains(std::string_view component, std::string_view text) const {
    const std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& entry) {
        return entry.component == component && entry.text.find(text) != std::string::npos;
    });
}

}  // namespace platform
