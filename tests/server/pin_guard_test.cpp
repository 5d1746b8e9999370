// The PIN guard on a fake clock: which series of failed calls lock a number or everyone out,
// and for how long; its file across a restart and with hostile content.
#include "server/dialogue/pin_guard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "common/settings/settings_store.h"
#include "platform/profile_file.h"
#include "platform/text_file.h"
#include "server/dialogue/pin_guard_file.h"
#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

using server::LockoutScope;
using server::PinGuard;
using server::PinGuardLimits;
using server::PinGuardState;

// An in-memory PinGuardStore. load hands back a copy of state, and update runs the edit on state
// itself, counts the call in writes and always reports success. Both fields are public so tests
// can see what the guard stored and how often it wrote.
class MemoryStore final : public server::PinGuardStore {
public:
    PinGuardState load() const override { return state; }
    bool update(const std::function<void(PinGuardState&)>& edit) override {
        edit(state);
        // Counted once per update call, whether or not the edit changed anything, so a count of
        // zero means the guard never called update at all.
        ++writes;
        return true;
    }
    PinGuardState state;
    int writes = 0;
};

// One step of a case: 'F' a failed call from the number, 'S' the right PIN from it,
// 'W' the clock moves on by the minutes.
struct Step {
    char action;
    const char* number;
    int minutes = 0;
};

Step fail(const char* number) {
    return {'F', number};
}
Step succeed(const char* number) {
    return {'S', number};
}
Step wait(int minutes) {
    return {'W', "", minutes};
}

// Builds count copies of one failed call, e.g. failures("0301", 3) is three 'F' steps from 0301.
// count has to be zero or more, since it becomes a size_t.
std::vector<Step> failures(const char* number, int count) {
    return std::vector<Step>(static_cast<std::size_t>(count), fail(number));
}

// Takes the left series by value, appends the right one to that copy and returns it, so cases can
// chain series and std::vector{...} literals from left to right.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Failed calls from `count` different numbers.
std::vector<Step> fromManyNumbers(int count) {
    // Twelve fixed numbers, so count must be at most 12. None of them is 0388 or 0399, so cases
    // that ask about those numbers ask about a number that made no failed call itself.
    static const char* const kNumbers[] = {"01", "02", "03", "04", "05", "06",
                                           "07", "08", "09", "10", "11", "12"};
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) {
        steps.push_back(fail(kNumbers[i]));
    }
    return steps;
}

struct GuardCase {
    const char* name;
    std::vector<Step> steps;
    const char* asked;  // the number asked about afterwards
    // The expected result of isLockedOut(asked) once every step has run.
    bool lockedOut;
};

// The default limits: 3 failed calls per number, 10 in total within 60 minutes, first
// lockout 15 minutes.
const GuardCase kGuardCases[] = {
    {"two_failed_calls_do_not_lock", failures("0301", 2), "0301", false},
    {"third_failed_call_locks_the_number", failures("0301", 3), "0301", true},
    {"another_number_is_not_locked", failures("0301", 3), "0302", false},
    {"lockout_lasts_its_time", failures("0301", 3) + std::vector{wait(14)}, "0301", true},
    {"lockout_ends_by_time", failures("0301", 3) + std::vector{wait(15)}, "0301", false},
    {"failures_beyond_the_period_do_not_count",
     failures("0301", 2) + std::vector{wait(61), fail("0301")}, "0301", false},
    {"the_right_pin_forgets_the_number",
     failures("0301", 2) + std::vector{succeed("0301"), fail("0301")}, "0301", false},
    {"failed_call_in_a_lockout_starts_a_longer_one",
     failures("0301", 3) + std::vector{wait(10), fail("0301"), wait(29)}, "0301", true},
    {"the_longer_lockout_ends_too",
     failures("0301", 3) + std::vector{wait(10), fail("0301"), wait(30)}, "0301", false},
    {"next_lockout_after_one_lasts_twice_as_long",
     failures("0301", 3) + std::vector{wait(15)} + failures("0301", 3) + std::vector{wait(29)},
     "0301", true},
    {"a_day_later_the_lockout_is_short_again",
     failures("0301", 3) + std::vector{wait(15 + 24 * 60)} + failures("0301", 3) +
         std::vector{wait(15)},
     "0301", false},
    {"callers_without_number_are_counted_together", failures("", 3), "", true},
    {"nine_in_total_do_not_lock_everyone", fromManyNumbers(9), "0399", false},
    {"ten_in_total_lock_everyone", fromManyNumbers(10), "0399", true},
    {"the_total_counts_within_the_period", fromManyNumbers(9) + std::vector{wait(61), fail("0399")},
     "0388", false},
    {"the_right_pin_leaves_the_total_counted",
     fromManyNumbers(9) + std::vector{succeed("01"), fail("0399")}, "0388", true},
    {"a_day_later_the_lockout_of_everyone_is_short_again",
     fromManyNumbers(10) + std::vector{wait(15 + 24 * 60)} + fromManyNumbers(10) +
         std::vector{wait(15)},
     "0388", false},
    {"everyone_is_free_again_after_the_lockout", fromManyNumbers(10) + std::vector{wait(15)},
     "0388", false},
    // A number locked out already lengthens only its own lockout.
    {"a_locked_number_does_not_lock_everyone", failures("0301", 10), "0388", false},
    {"a_locked_number_keeps_its_own_lockout", failures("0301", 10), "0301", true},
    {"calls_in_a_lockout_of_everyone_do_not_lengthen_it",
     fromManyNumbers(10) + std::vector{wait(10), fail("11"), fail("12"), wait(5)}, "0388", false},
};

// Each case gets a fresh store, clock and guard on the default limits, so cases share no state.
// store_ and clock_ are declared before guard_ so that both are constructed before the guard is
// given them.
class PinGuardCases : public testing::TestWithParam<GuardCase> {
protected:
    MemoryStore store_;
    platform::FakeClock clock_;
    PinGuard guard_{store_, clock_, [] { return PinGuardLimits{}; }};
};

// Runs the steps in order on the fake clock, then asks once. E.g. lockout_ends_by_time: three
// failures from 0301 reach the per-number limit of 3 and start a 15-minute lockout. After wait(14)
// the number is still locked, and after wait(15) it is free, so a lockout is over once exactly its
// length has passed.
TEST_P(PinGuardCases, LocksOutAsTheFailuresSay) {
    for (const Step& step : GetParam().steps) {
        switch (step.action) {
            case 'F':
                guard_.recordFailure(step.number);
                break;
            case 'S':
                guard_.recordSuccess(step.number);
                break;
            // Only 'W' steps get here, and their minutes move the fake clock; this is the only way
            // time passes in these cases.
            default:
                clock_.advance(std::chrono::minutes(step.minutes));
                break;
        }
    }
    EXPECT_EQ(guard_.isLockedOut(GetParam().asked), GetParam().lockedOut);
}

INSTANTIATE_TEST_SUITE_P(Series, PinGuardCases, testing::ValuesIn(kGuardCases),
                         testing_support::caseName<GuardCase>);

// The lambda returns limits_ as it is at each call. A test that changes limits_ in its body
// therefore relies on the guard asking for the limits when it needs them.
class PinGuardTest : public testing::Test {
protected:
    // The fake clock's time in epoch seconds. The clock never moves in these tests, so until minus
    // now() is a lockout's length.
    std::int64_t now() const { return platform::toEpochSeconds(clock_.localTime()); }

    MemoryStore store_;
    platform::FakeClock clock_;
    PinGuardLimits limits_;
    PinGuard guard_{store_, clock_, [this] { return limits_; }};
};

// The total limit is lowered to 3, so the third failure from one number reaches both limits at
// once. The result lists the number's lockout before the one for everyone, and the number's
// lockout lasts the default 900 seconds from now().
TEST_F(PinGuardTest, TellsWhichLockoutsBegin) {
    limits_.failedCallsInTotal = 3;
    EXPECT_TRUE(guard_.recordFailure("0301").empty());
    EXPECT_TRUE(guard_.recordFailure("0301").empty());
    const std::vector<server::Lockout> begun = guard_.recordFailure("0301");
    ASSERT_EQ(begun.size(), 2U);
    EXPECT_EQ(begun[0].scope, LockoutScope::Number);
    EXPECT_EQ(begun[0].number, "0301");
    EXPECT_EQ(begun[0].until, now() + 15 * 60);
    EXPECT_EQ(begun[1].scope, LockoutScope::Everyone);
    const std::optional<server::Lockout> active = guard_.activeLockout();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->until, now() + 15 * 60);
}

// Forty failures from one number while the clock stands still. After the third failure, each
// further one falls inside a lockout and starts a longer one. The longest length returned has to
// stop at the cap instead of growing further.
TEST_F(PinGuardTest, LockoutsGrowToADayAtMost) {
    std::int64_t longest = 0;
    for (int i = 0; i < 40; ++i) {
        for (const server::Lockout& lockout : guard_.recordFailure("0301")) {
            longest = std::max(longest, lockout.until - now());
        }
    }
    EXPECT_EQ(longest, PinGuard::kLongestLockoutSeconds);
}

// With one failure per number allowed, a single failure locks the number for 60 seconds. After
// exactly 60 seconds the number is free, which matches the default case lockout_ends_by_time.
TEST_F(PinGuardTest, LimitsComeFromTheSettings) {
    limits_.failedCallsPerNumber = 1;
    limits_.firstLockoutSeconds = 60;
    guard_.recordFailure("0301");
    EXPECT_TRUE(guard_.isLockedOut("0301"));
    clock_.advance(std::chrono::seconds(60));
    EXPECT_FALSE(guard_.isLockedOut("0301"));
}

TEST_F(PinGuardTest, NoActiveLockoutWithoutFailures) {
    EXPECT_FALSE(guard_.activeLockout());
    guard_.recordSuccess("0301");
    EXPECT_EQ(store_.writes, 0);  // a right PIN with nothing to forget writes nothing
}

// The total limit is raised above 1500 so that no lockout of everyone gets in the way. Numbers 00
// to 01499 fail once each. The store keeps at most 1000 of them and still holds the most recent
// one.
TEST_F(PinGuardTest, OnlyTheMostRecentNumbersAreKept) {
    limits_.failedCallsInTotal = 100000;
    for (int i = 0; i < 1500; ++i) {
        guard_.recordFailure("0" + std::to_string(i));
    }
    EXPECT_LE(store_.state.numbers.size(), 1000U);
    EXPECT_TRUE(store_.state.numbers.contains("01499"));
}

// The raw text of each of the four settings; nullptr means the key is not written at all.
struct LimitsCase {
    const char* name;
    const char* calls;
    const char* total;
    const char* period;
    const char* time;
    PinGuardLimits expected;
};

// Lockout calls and total are counts. Period and time are given in minutes and read as seconds,
// e.g. "30" becomes 1800 and "2" becomes 120, and the defaults 3600 and 900 are 60 and 15 minutes.
// Zero, a negative value, text that is not a number and an empty value each fall back to the
// default.
const LimitsCase kLimitsCases[] = {
    {"defaults_when_missing", nullptr, nullptr, nullptr, nullptr, {3, 10, 3600, 900}},
    {"set_values", "5", "20", "30", "2", {5, 20, 1800, 120}},
    {"zero_negative_and_junk_give_defaults", "0", "-4", "abc", "", {3, 10, 3600, 900}},
};

class PinGuardLimitsCases : public testing::TestWithParam<LimitsCase> {};

// Writes only the values a case gives into a fresh settings file in a temporary directory, then
// reads the limits back from that file.
TEST_P(PinGuardLimitsCases, ReadFromCommon) {
    testing_support::TemporaryDirectory directory;
    const platform::ProfileFile file(directory.file("telvanta.ini"));
    const LimitsCase& c = GetParam();
    const std::pair<const settings::Key&, const char*> values[] = {
        {settings::common::kPinLockoutCalls, c.calls},
        {settings::common::kPinLockoutTotal, c.total},
        {settings::common::kPinLockoutPeriod, c.period},
        {settings::common::kPinLockoutTime, c.time}};
    for (const auto& [key, value] : values) {
        if (value != nullptr) {
            ASSERT_TRUE(settings::writeSetting(file, key, value));
        }
    }
    const PinGuardLimits limits = server::readPinGuardLimits(file);
    EXPECT_EQ(limits.failedCallsPerNumber, c.expected.failedCallsPerNumber);
    EXPECT_EQ(limits.failedCallsInTotal, c.expected.failedCallsInTotal);
    EXPECT_EQ(limits.periodSeconds, c.expected.periodSeconds);
    EXPECT_EQ(limits.firstLockoutSeconds, c.expected.firstLockoutSeconds);
}

INSTANTIATE_TEST_SUITE_P(Settings, PinGuardLimitsCases, testing::ValuesIn(kLimitsCases),
                         testing_support::caseName<LimitsCase>);

// ---- The file ------------------------------------------------------------------------------

class PinGuardFileTest : public testing::Test {
protected:
    std::string path() const { return directory_.file(std::string(server::kPinGuardFileName)); }

    testing_support::TemporaryDirectory directory_;
    platform::FakeClock clock_;
};

// The first guard and its file go out of scope after three failures. A second file object on the
// same path, with the same unmoved clock, has to find the lockout again. The number contains a
// space, which has to survive the round trip.
TEST_F(PinGuardFileTest, ALockoutOutlivesARestart) {
    {
        server::PinGuardFile file(path());
        PinGuard guard(file, clock_, [] { return PinGuardLimits{}; });
        for (int i = 0; i < 3; ++i) {
            guard.recordFailure("0301 234");
        }
    }
    server::PinGuardFile file(path());
    const PinGuard restarted(file, clock_, [] { return PinGuardLimits{}; });
    EXPECT_TRUE(restarted.isLockedOut("0301 234"));
    EXPECT_FALSE(restarted.isLockedOut("0302"));
}

// The section is deleted through a separate ProfileFile while the guard is alive. The test expects
// the running guard to see that change, so it cannot answer from what it read earlier.
TEST_F(PinGuardFileTest, DeletingTheSectionLiftsTheLockout) {
    server::PinGuardFile file(path());
    PinGuard guard(file, clock_, [] { return PinGuardLimits{}; });
    for (int i = 0; i < 3; ++i) {
        guard.recordFailure("0301");
    }
    ASSERT_TRUE(guard.isLockedOut("0301"));
    ASSERT_TRUE(platform::ProfileFile(path()).deleteSection("Anrufer 0301"));
    EXPECT_FALSE(guard.isLockedOut("0301"));
}

// After one failure the file has a section named after the number, with the failure key right
// below its header, and a section for all callers. Lines end in CR LF.
TEST_F(PinGuardFileTest, KeepsNoDigitsButTheNumber) {
    server::PinGuardFile file(path());
    PinGuard guard(file, clock_, [] { return PinGuardLimits{}; });
    guard.recordFailure("0301");
    const std::string text = platform::readFileBytes(path()).value_or("");
    EXPECT_NE(text.find("[Anrufer 0301]\r\nFehlanrufe="), std::string::npos) << text;
    EXPECT_NE(text.find("[Alle Anrufer]\r\n"), std::string::npos) << text;
}

// Raw file content written before the guard is built, and whether number 0301 should then count as
// locked.
struct HostileFileCase {
    const char* name;
    const char* text;
    bool lockedOut;  // number 0301
};

// A lockout far beyond the fake clock's time is honoured, and negative or overflowing values lock
// nothing. The case with '=' inside the section's number expects 0301 to be locked. Section and
// key names in other letter case still lock everyone.
const HostileFileCase kHostileFiles[] = {
    {"empty", "", false},
    {"junk", "\x01\x02[[[=\r\n=]]\r\nGesperrtBis\r\n", false},
    {"locked_far_ahead", "[Anrufer 0301]\r\nGesperrtBis=99999999999\r\n", true},
    {"negative_and_overflowing_times",
     "[Anrufer 0301]\r\nGesperrtBis=-5\r\nSperren=99999999999999999999\r\n"
     "Fehlanrufe=1,,x,-3,99999999999999999999999\r\n",
     false},
    {"number_with_odd_characters", "[Anrufer 03=01]\r\nGesperrtBis=99999999999\r\n", true},
    {"everyone_in_other_case", "[alle anrufer]\r\ngesperrtbis=99999999999\r\n", true},
};

class HostileFile : public PinGuardFileTest, public testing::WithParamInterface<HostileFileCase> {};

// Whatever could be read, the guard must answer and keep working. After one more failure 0301 is
// stored, and formatting the state loaded back gives exactly the bytes now in the file, so nothing
// unreadable survives the rewrite.
TEST_P(HostileFile, IsReadWithoutHarm) {
    directory_.write(std::string(server::kPinGuardFileName), GetParam().text);
    server::PinGuardFile file(path());
    PinGuard guard(file, clock_, [] { return PinGuardLimits{}; });
    EXPECT_EQ(guard.isLockedOut("0301"), GetParam().lockedOut);
    guard.recordFailure("0301");  // rewrites the file from what could be read
    EXPECT_TRUE(file.load().numbers.contains("0301"));
    // What was written reads back as it was.
    EXPECT_EQ(server::formatPinGuardState(file.load()),
              platform::readFileBytes(path()).value_or(""));
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFile, testing::ValuesIn(kHostileFiles),
                         testing_support::caseName<HostileFileCase>);

}  // namespace
