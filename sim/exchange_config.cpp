// Reading the simulated exchange's configuration file.
#include "sim/exchange_config.h"

#include <charconv>
#include <functional>
#include <map>

namespace sim {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A decimal or 0x-prefixed hexadecimal number.
bool parseNumber(std::string_view text, std::uint32_t& value) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size();
}

using Setter = std::function<bool(std::string_view, ExchangeConfig&)>;

Setter numberSetter(std::uint32_t minimum, std::uint32_t maximum,
                    std::function<void(ExchangeConfig&, std::uint32_t)> store) {
    return [=](std::string_view text, ExchangeConfig& config) {
        std::uint32_t value = 0;
        if (!parseNumber(text, value) || value < minimum || value > maximum) {
            return false;
        }
        store(config, value);
        return true;
    };
}

Setter optionSetter(std::uint32_t bit) {
    return numberSetter(0, 1, [bit](ExchangeConfig& config, std::uint32_t value) {
        config.globalOptions =
            value != 0 ? (config.globalOptions | bit) : (config.globalOptions & ~bit);
    });
}

Setter reasonSetter(std::uint16_t ExchangeConfig::*member) {
    return numberSetter(0, 0xFFFF, [member](ExchangeConfig& config, std::uint32_t value) {
        config.*member = static_cast<std::uint16_t>(value);
    });
}

bool setVersion(std::string_view text, ExchangeConfig& config) {
    const auto dot = text.find('.');
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    if (dot == std::string_view::npos || !parseNumber(text.substr(0, dot), major) ||
        !parseNumber(text.substr(dot + 1), minor)) {
        return false;
    }
    config.capiMajor = major;
    config.capiMinor = minor;
    return true;
}

bool setPacing(std::string_view text, ExchangeConfig& config) {
    if (text == "realtime") {
        config.pacing = AudioPacing::RealTime;
    } else if (text == "fast") {
        config.pacing = AudioPacing::AsFastAsTaken;
    } else {
        return false;
    }
    return true;
}

const std::map<std::string_view, Setter>& setters() {
    static const std::map<std::string_view, Setter> table = {
        {"controllers", numberSetter(1, 8,
                                     [](ExchangeConfig& c, std::uint32_t v) {
                                         c.controllers = static_cast<int>(v);
                                     })},
        {"bchannels",
         numberSetter(
             1, 30, [](ExchangeConfig& c, std::uint32_t v) { c.bChannels = static_cast<int>(v); })},
        {"dtmf", optionSetter(0x08)},
        {"supplementary", optionSetter(0x10)},
        {"services",
         numberSetter(0, 0xFFFFFFFF,
                      [](ExchangeConfig& c, std::uint32_t v) { c.supportedServices = v; })},
        {"version", setVersion},
        {"manufacturer",
         [](std::string_view v, ExchangeConfig& c) {
             c.manufacturer = std::string(v.substr(0, 63));
             return true;
         }},
        {"serial",
         [](std::string_view v, ExchangeConfig& c) {
             c.serialNumber = std::string(v.substr(0, 7));
             return true;
         }},
        {"maxblocksize", numberSetter(128, 4096,
                                      [](ExchangeConfig& c, std::uint32_t v) {
                                          c.maxBlockSize = static_cast<int>(v);
                                      })},
        {"blocksize", numberSetter(1, 2048,
                                   [](ExchangeConfig& c, std::uint32_t v) {
                                       c.deliveryBlockSize = static_cast<int>(v);
                                   })},
        {"pacing", setPacing},
        {"trace",
         [](std::string_view v, ExchangeConfig& c) {
             c.traceFile = std::string(v);
             return true;
         }},
        {"audiodir",
         [](std::string_view v, ExchangeConfig& c) {
             c.audioDirectory = std::string(v);
             return true;
         }},
        {"holdreason", reasonSetter(&ExchangeConfig::holdReason)},
        {"retrievereason", reasonSetter(&ExchangeConfig::retrieveReason)},
        {"suspendreason", reasonSetter(&ExchangeConfig::suspendReason)},
        {"ectreason", reasonSetter(&ExchangeConfig::transferReason)},
        {"3ptyreason", reasonSetter(&ExchangeConfig::conferenceReason)},
        {"ict", numberSetter(
                    0, 1, [](ExchangeConfig& c, std::uint32_t v) { c.implicitTransfer = v != 0; })},
    };
    return table;
}

}  // namespace

ConfigResult parseExchangeConfig(std::string_view text, ExchangeConfig& config) {
    ExchangeConfig candidate = config;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty()) {
            continue;
        }
        const auto equals = line.find('=');
        const std::string_view key = trimmed(line.substr(0, equals));
        const auto setter = setters().find(key);
        const std::string where = "Zeile " + std::to_string(lineNumber) + ": ";
        if (equals == std::string_view::npos || setter == setters().end()) {
            return {false, where + "unbekannter Eintrag \"" + std::string(line) + "\""};
        }
        if (!setter->second(trimmed(line.substr(equals + 1)), candidate)) {
            return {false, where + "ungültiger Wert für \"" + std::string(key) + "\""};
        }
    }
    config = candidate;
    return {};
}

}  // namespace sim
