// Reading "IO_SIM", "BOOTDELAY" and "WATCHDTR".
#include "korvex_settings.h"

#include <charconv>
#include <optional>
#include <string>

#include "common/settings/settings_vocabulary.h"

namespace settings {
namespace {

// A serial port's eight registers follow its base; an address of any of them names the port.
constexpr std::uint32_t kSerialRegisterBits = 7;

// The whole text as a number in the base, at most `highest`.
std::optional<std::uint32_t> parseNumber(std::string_view text, int base, std::uint32_t highest) {
    std::uint32_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number, base);
    if (text.empty() || error != std::errc() || stop != end || number > highest) {
        return std::nullopt;
    }
    return number;
}

std::uint32_t numberSetting(const platform::ProfileFile& file, const Key& key, int base,
                            std::uint32_t highest) {
    const std::optional<std::string> value = file.lookup(key.section, key.name);
    if (value) {
        if (const std::optional<std::uint32_t> number = parseNumber(*value, base, highest)) {
            return *number;
        }
    }
    return parseNumber(key.defaultValue, base, highest).value_or(0);
}

}  // namespace

KorvexSettings readKorvexSettings(const platform::ProfileFile& systemIni) {
    return {
        // The control port must exist as well, so the last port cannot be the first one.
        static_cast<std::uint16_t>(numberSetting(systemIni, systemini::kIoSim, 16, 0xFFFE)),
        numberSetting(systemIni, systemini::kBootDelay, 10, UINT32_MAX),
        static_cast<std::uint16_t>(numberSetting(systemIni, systemini::kWatchDtr, 16, 0xFFFF) &
                                   ~kSerialRegisterBits),
    };
}

}  // namespace settings
