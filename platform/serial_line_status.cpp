// Reading the serial driver's report line by line.
#include "serial_line_status.h"

#include <charconv>
#include <string>
#include <vector>

#include "text_file.h"

namespace platform {
namespace {

constexpr const char* kReportPath = "/proc/tty/driver/serial";
constexpr std::string_view kPortField = "port:";

std::optional<std::uint16_t> ioBaseOf(std::string_view line) {
    const std::size_t field = line.find(kPortField);
    if (field == std::string_view::npos) {
        return std::nullopt;  // a port without I/O base (memory mapped) or the header line
    }
    const std::string_view digits = line.substr(field + kPortField.size());
    unsigned base = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), base, 16);
    if (error != std::errc() || base > 0xFFFF) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(base);
}

// The line ends with the lines that are on, joined by '|'.
bool showsDtr(std::string_view line) {
    const std::size_t last = line.find_last_of(' ');
    std::string_view flags = last == std::string_view::npos ? line : line.substr(last + 1);
    while (!flags.empty()) {
        const std::size_t bar = flags.find('|');
        if (flags.substr(0, bar) == "DTR") {
            return true;
        }
        flags = bar == std::string_view::npos ? std::string_view() : flags.substr(bar + 1);
    }
    return false;
}

}  // namespace

std::optional<bool> dataTerminalReadyAt(std::uint16_t ioBase) {
    const std::optional<std::string> report = readFileBytes(kReportPath);
    if (!report) {
        return std::nullopt;
    }
    return dataTerminalReadyAt(*report, ioBase);
}

std::optional<bool> dataTerminalReadyAt(std::string_view report, std::uint16_t ioBase) {
    for (std::string_view line : splitLines(report)) {
        while (!line.empty() && line.back() == ' ') {
            line.remove_suffix(1);
        }
        if (ioBaseOf(line) == ioBase) {
            return showsDtr(line);
        }
    }
    return std::nullopt;
}

}  // namespace platform
