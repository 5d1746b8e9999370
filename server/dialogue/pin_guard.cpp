// Counting failed PIN calls and the lockouts they lead to.
#include "server/dialogue/pin_guard.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "platform/text_format.h"

namespace server {
namespace {

// A lockout is remembered this long after its end: the next one is longer still.
constexpr std::int64_t kLockoutMemorySeconds = 24 * 3600;
// A caller number from the line is kept to this many characters.
constexpr std::size_t kCallerKeyLimit = 32;
constexpr std::string_view kNoNumberKey = "?";
// Numbers counted at most; room is made for the new one by dropping the quietest.
constexpr std::size_t kNumbersKept = 1000;

int positiveSetting(const platform::ProfileFile& file, const settings::Key& key) {
    const int value = settings::readIntSetting(file, key);
    if (value > 0) {
        return value;
    }
    return std::stoi(std::string(key.defaultValue));
}

bool isLocked(const PinFailures& failures, std::int64_t now) {
    return failures.lockedUntil > now;
}

// Failures older than the period no longer count.
void forgetOldFailures(PinFailures& failures, std::int64_t now, std::int64_t period) {
    std::erase_if(failures.failedCalls, [&](std::int64_t at) { return at <= now - period; });
}

// A lockout that ended long enough ago, without failures since, no longer makes the next
// one longer.
bool isForgotten(const PinFailures& failures, std::int64_t now) {
    return failures.failedCalls.empty() && failures.lockedUntil + kLockoutMemorySeconds <= now;
}

std::int64_t lockoutSeconds(int lockouts, std::int64_t first) {
    std::int64_t seconds = first;
    for (int i = 1; i < lockouts && seconds < PinGuard::kLongestLockoutSeconds; ++i) {
        seconds *= 2;
    }
    return std::min(seconds, PinGuard::kLongestLockoutSeconds);
}

// Counts one failed call; true when a lockout begins with it.
bool countFailure(PinFailures& failures, int limit, const PinGuardLimits& limits,
                  std::int64_t now) {
    forgetOldFailures(failures, now, limits.periodSeconds);
    const bool wasLocked = isLocked(failures, now);
    failures.failedCalls.push_back(now);
    if (!wasLocked && static_cast<int>(failures.failedCalls.size()) < limit) {
        return false;
    }
    ++failures.lockouts;
    failures.lockedUntil = now + lockoutSeconds(failures.lockouts, limits.firstLockoutSeconds);
    failures.failedCalls.clear();
    return true;
}

// Numbers without recent failures or lockouts are dropped; of many numbers (a caller who
// sends a new number with every call) only the most recently active are kept.
void forgetQuietNumbers(std::map<std::string, PinFailures>& numbers, const PinGuardLimits& limits,
                        std::int64_t now) {
    for (auto& [key, failures] : numbers) {
        forgetOldFailures(failures, now, limits.periodSeconds);
    }
    std::erase_if(numbers, [&](const auto& entry) { return isForgotten(entry.second, now); });
    if (numbers.size() < kNumbersKept) {
        return;
    }
    std::vector<std::pair<std::int64_t, std::string>> byActivity;
    for (const auto& [key, failures] : numbers) {
        const std::int64_t last = failures.failedCalls.empty() ? 0 : failures.failedCalls.back();
        byActivity.emplace_back(std::max(last, failures.lockedUntil), key);
    }
    std::sort(byActivity.begin(), byActivity.end());
    for (std::size_t i = 0; i + kNumbersKept <= byActivity.size(); ++i) {
        numbers.erase(byActivity[i].second);
    }
}

}  // namespace

PinGuardLimits readPinGuardLimits(const platform::ProfileFile& settingsFile) {
    namespace common = settings::common;
    constexpr std::int64_t kSecondsPerMinute = 60;
    PinGuardLimits limits;
    limits.failedCallsPerNumber = positiveSetting(settingsFile, common::kPinLockoutCalls);
    limits.failedCallsInTotal = positiveSetting(settingsFile, common::kPinLockoutTotal);
    limits.periodSeconds =
        kSecondsPerMinute * positiveSetting(settingsFile, common::kPinLockoutPeriod);
    limits.firstLockoutSeconds =
        kSecondsPerMinute * positiveSetting(settingsFile, common::kPinLockoutTime);
    return limits;
}

std::string pinCallerKey(std::string_view callerNumber) {
    std::string key;
    for (const char c : callerNumber.substr(0, kCallerKeyLimit)) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '*' || c == '#') {
            key += c;
        }
    }
    return key.empty() ? std::string(kNoNumberKey) : key;
}

std::string describeLockout(const Lockout& lockout) {
    const platform::LocalTime until = platform::fromEpochSeconds(lockout.until);
    std::string whom = "alle Anrufer";
    if (lockout.scope == LockoutScope::Number) {
        whom = lockout.number == kNoNumberKey ? "Anrufer ohne Nummer" : lockout.number;
    }
    return platform::formatText("PIN-Sperre für %s bis %02d.%02d.%04d %02d:%02d", whom.c_str(),
                                until.day, until.month, until.year, until.hour, until.minute);
}

PinGuard::PinGuard(PinGuardStore& store, const platform::Clock& clock, LimitsSource limits)
    : store_(store), clock_(clock), limits_(std::move(limits)) {}

std::int64_t PinGuard::now() const {
    return platform::toEpochSeconds(clock_.localTime());
}

bool PinGuard::isLockedOut(std::string_view callerNumber) const {
    const PinGuardState state = store_.load();
    const std::int64_t at = now();
    if (isLocked(state.everyone, at)) {
        return true;
    }
    const auto found = state.numbers.find(pinCallerKey(callerNumber));
    return found != state.numbers.end() && isLocked(found->second, at);
}

std::vector<Lockout> PinGuard::recordFailure(std::string_view callerNumber) {
    const PinGuardLimits limits = limits_();
    const std::int64_t at = now();
    const std::string key = pinCallerKey(callerNumber);
    std::vector<Lockout> begun;
    const bool stored = store_.update([&](PinGuardState& state) {
        begun.clear();
        forgetQuietNumbers(state.numbers, limits, at);
        forgetOldFailures(state.everyone, at, limits.periodSeconds);
        if (isForgotten(state.everyone, at)) {
            state.everyone = {};
        }
        PinFailures& number = state.numbers[key];
        // A caller who is locked out already cannot guess: his calls lengthen his own
        // lockout but not everyone's, so that no single caller can keep every caller, the
        // owner too, out for ever.
        const bool countsForEveryone = !isLocked(number, at) && !isLocked(state.everyone, at);
        if (countFailure(number, limits.failedCallsPerNumber, limits, at)) {
            begun.push_back({LockoutScope::Number, key, number.lockedUntil});
        }
        if (countsForEveryone &&
            countFailure(state.everyone, limits.failedCallsInTotal, limits, at)) {
            begun.push_back({LockoutScope::Everyone, {}, state.everyone.lockedUntil});
        }
    });
    return stored ? begun : std::vector<Lockout>{};
}

void PinGuard::recordSuccess(std::string_view callerNumber) {
    const std::string key = pinCallerKey(callerNumber);
    if (!store_.load().numbers.contains(key)) {
        return;  // nothing to forget: the file stays untouched
    }
    (void)store_.update([&](PinGuardState& state) { state.numbers.erase(key); });
}

std::optional<Lockout> PinGuard::activeLockout() const {
    const PinGuardState state = store_.load();
    const std::int64_t at = now();
    std::optional<Lockout> latest;
    if (isLocked(state.everyone, at)) {
        latest = Lockout{LockoutScope::Everyone, {}, state.everyone.lockedUntil};
    }
    for (const auto& [key, failures] : state.numbers) {
        if (isLocked(failures, at) && (!latest || failures.lockedUntil > latest->until)) {
            latest = Lockout{LockoutScope::Number, key, failures.lockedUntil};
        }
    }
    return latest;
}

}  // namespace server
