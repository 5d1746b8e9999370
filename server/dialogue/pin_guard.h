// PinGuard: keeps callers from guessing a PIN over many calls.
//
// The dialogue counts each call in which a PIN entry failed, per calling number and for all
// callers together. A number that has failed in `failedCallsPerNumber` calls within the
// period, or all callers together in `failedCallsInTotal` calls, is locked out: the PIN
// services refuse every PIN it types, the right one too, until the lockout ends. A failed
// call during a lockout starts a new one twice as long (at most a day), and a lockout is
// remembered for a day after its end, so that the next one after it is longer as well. A
// right PIN forgets the number's failures; the failures of all callers stay counted.
//
// The counters live in a store (a file beside the logs), so a restart of the server does
// not reset them; the guard reads and writes it at every question, and the owner clears a
// lockout by removing its section. Neither a PIN nor the digits typed are ever kept.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/profile_file.h"

namespace server {

struct PinGuardLimits {
    int failedCallsPerNumber = 3;
    int failedCallsInTotal = 10;
    std::int64_t periodSeconds = 3600;
    std::int64_t firstLockoutSeconds = 900;
};

// The limits from the settings; a missing, malformed or non-positive value gives its default.
PinGuardLimits readPinGuardLimits(const platform::ProfileFile& settingsFile);

// The failed calls of one number, or of all callers.
struct PinFailures {
    std::vector<std::int64_t> failedCalls;  // seconds since 1970, oldest first
    int lockouts = 0;                       // lockouts so far; the next lasts 2^lockouts times
    std::int64_t lockedUntil = 0;           // seconds since 1970; 0 = never locked
};

struct PinGuardState {
    PinFailures everyone;
    std::map<std::string, PinFailures> numbers;  // by the caller's key (pinCallerKey)
};

// Where the counters are kept. update reads them, lets the edit change them and writes
// them back as one step; false when they could not be written.
class PinGuardStore {
public:
    virtual ~PinGuardStore() = default;
    virtual PinGuardState load() const = 0;
    virtual bool update(const std::function<void(PinGuardState&)>& edit) = 0;
};

enum class LockoutScope { Number, Everyone };

struct Lockout {
    LockoutScope scope = LockoutScope::Number;
    std::string number;      // the caller's key for a number's lockout
    std::int64_t until = 0;  // seconds since 1970
};

// The name under which a calling number is counted: the number's digits and the signs a
// number may carry; "?" for a call without number.
std::string pinCallerKey(std::string_view callerNumber);

// The text that names a lockout in the status bar, the call log and the system log, e.g.
// "PIN-Sperre für 0301234567 bis 14.12.2026 23:45".
std::string describeLockout(const Lockout& lockout);

class PinGuard {
public:
    using LimitsSource = std::function<PinGuardLimits()>;

    PinGuard(PinGuardStore& store, const platform::Clock& clock, LimitsSource limits);

    // Whether the PIN services refuse every PIN from this number now.
    bool isLockedOut(std::string_view callerNumber) const;
    // A call whose PIN entry failed; returns the lockouts that begin with it.
    std::vector<Lockout> recordFailure(std::string_view callerNumber);
    // The caller gave the right PIN: the number's failures are forgotten.
    void recordSuccess(std::string_view callerNumber);
    // The lockout in force that ends last (for the status text), if any.
    std::optional<Lockout> activeLockout() const;

    static constexpr std::int64_t kLongestLockoutSeconds = 24 * 3600;

private:
    std::int64_t now() const;

    PinGuardStore& store_;
    const platform::Clock& clock_;
    LimitsSource limits_;
};

}  // namespace server
