// Reading and writing the PIN guard's file.
#include "server/dialogue/pin_guard_file.h"

#include <algorithm>
#include <charconv>

#include "platform/locked_rewrite.h"
#include "platform/profile_syntax.h"
#include "platform/text_file.h"

namespace server {
namespace {

constexpr std::string_view kFailedCallsKey = "Fehlanrufe";
constexpr std::string_view kLockoutsKey = "Sperren";
constexpr std::string_view kLockedUntilKey = "GesperrtBis";
constexpr std::string_view kHeader =
    "; Fehlgeschlagene PIN-Eingaben (Sekunden seit 1970). Ein gelöschter Abschnitt hebt "
    "seine Sperre auf.\r\n";
// A hand-edited or damaged file cannot make the list of failures grow without end.
constexpr std::size_t kFailedCallsRead = 100;

std::optional<std::int64_t> numberOf(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::int64_t> timesOf(std::string_view list) {
    std::vector<std::int64_t> times;
    while (!list.empty() && times.size() < kFailedCallsRead) {
        const std::size_t comma = list.find(',');
        if (const auto time = numberOf(list.substr(0, comma))) {
            times.push_back(*time);
        }
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    std::sort(times.begin(), times.end());
    return times;
}

void readEntry(PinFailures& failures, std::string_view key, std::string_view value) {
    if (platform::profileNameEquals(key, kFailedCallsKey)) {
        failures.failedCalls = timesOf(value);
    } else if (platform::profileNameEquals(key, kLockoutsKey)) {
        // Beyond some thirty doublings every lockout lasts the longest time anyway.
        constexpr std::int64_t kLockoutsCounted = 64;
        failures.lockouts =
            static_cast<int>(std::min(numberOf(value).value_or(0), kLockoutsCounted));
    } else if (platform::profileNameEquals(key, kLockedUntilKey)) {
        failures.lockedUntil = numberOf(value).value_or(0);
    }
}

bool isNumberSection(std::string_view name) {
    return name.size() > kPinGuardNumberPrefix.size() &&
           platform::profileNameEquals(name.substr(0, kPinGuardNumberPrefix.size()),
                                       kPinGuardNumberPrefix);
}

std::string formatSection(std::string_view name, const PinFailures& failures) {
    std::string text = "[" + std::string(name) + "]\r\n" + std::string(kFailedCallsKey) + "=";
    for (std::size_t i = 0; i < failures.failedCalls.size(); ++i) {
        text += (i == 0 ? "" : ",") + std::to_string(failures.failedCalls[i]);
    }
    text += "\r\n" + std::string(kLockoutsKey) + "=" + std::to_string(failures.lockouts) + "\r\n" +
            std::string(kLockedUntilKey) + "=" + std::to_string(failures.lockedUntil) + "\r\n";
    return text;
}

}  // namespace

PinGuardState parsePinGuardState(std::string_view text) {
    PinGuardState state;
    PinFailures* section = nullptr;
    for (const std::string_view line : platform::splitLines(platform::withoutByteOrderMark(text))) {
        const platform::ProfileLine parsed = platform::classifyProfileLine(line);
        if (parsed.kind == platform::ProfileLine::Kind::Section) {
            if (platform::profileNameEquals(parsed.name, kPinGuardEveryoneSection)) {
                section = &state.everyone;
            } else if (isNumberSection(parsed.name)) {
                const std::string_view number = parsed.name.substr(kPinGuardNumberPrefix.size());
                section = &state.numbers[pinCallerKey(number)];
            } else {
                section = nullptr;
            }
        } else if (parsed.kind == platform::ProfileLine::Kind::Entry && section != nullptr) {
            readEntry(*section, parsed.name, parsed.value);
        }
    }
    return state;
}

std::string formatPinGuardState(const PinGuardState& state) {
    std::string text(kHeader);
    text += formatSection(kPinGuardEveryoneSection, state.everyone);
    for (const auto& [key, failures] : state.numbers) {
        text += formatSection(std::string(kPinGuardNumberPrefix) + key, failures);
    }
    return text;
}

PinGuardState PinGuardFile::load() const {
    return parsePinGuardState(platform::readFileBytes(path_).value_or(std::string()));
}

bool PinGuardFile::update(const std::function<void(PinGuardState&)>& edit) {
    return platform::rewriteLocked(path_, platform::WhenMissing::Create,
                                   [&](std::string_view current) -> std::optional<std::string> {
                                       PinGuardState state = parsePinGuardState(current);
                                       edit(state);
                                       return formatPinGuardState(state);
                                   });
}

}  // namespace server
