// The message trace file.
#include "capiserver/protocol_trace.h"

#include <chrono>
#include <ctime>

#include "capiserver/capi_message.h"

namespace capiserver {

namespace {

// Returns the local time of day with milliseconds, such as 14:03:07.042. Seconds and milliseconds
// both come from the same clock reading.
std::string timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    // localtime_r fills the caller's struct instead of shared static storage.
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(milliseconds));
    return text;
}

// Bodies under eight bytes show as (kurz). Module requests and replies, marked by 0xFF in byte 5,
// show their command byte, such as MODULE_F2. All others go through messageName.
std::string nameOf(std::string_view body) {
    if (body.size() < 8) {
        return "(kurz)";
    }
    if (static_cast<std::uint8_t>(body[5]) == 0xFF) {
        char text[16];
        std::snprintf(text, sizeof text, "MODULE_%02X", static_cast<std::uint8_t>(body[4]));
        return text;
    }
    return messageName(static_cast<std::uint8_t>(body[4]), static_cast<std::uint8_t>(body[5]));
}

}  // namespace

ProtocolTrace::ProtocolTrace(const std::string& path) {
    if (!path.empty()) {
        // The file is opened for appending, so earlier traces stay in it.
        file_.reset(std::fopen(path.c_str(), "a"));
    }
}

void ProtocolTrace::record(Direction direction, int connection, std::string_view body) {
    if (!file_) {
        return;
    }
    std::fprintf(file_.get(), "%s #%d %s %s", timestamp().c_str(), connection,
                 direction == Direction::FromApplication ? "<-" : "->", nameOf(body).c_str());
    // Each byte adds a space and two hex digits, so a 12-byte body adds 36 characters.
    for (const char byte : body) {
        std::fprintf(file_.get(), " %02X", static_cast<unsigned char>(byte));
    }
    std::fputc('\n', file_.get());
    // Flushing after every line keeps the file complete up to the last message, even if the
    // process stops.
    std::fflush(file_.get());
}

void ProtocolTrace::note(int connection, std::string_view text) {
    if (!file_) {
        return;
    }
    std::fprintf(file_.get(), "%s #%d !! %.*s\n", timestamp().c_str(), connection,
                 static_cast<int>(text.size()), text.data());
    std::fflush(file_.get());
}

}  // namespace capiserver
