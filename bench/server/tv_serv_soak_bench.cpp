// Soak of the voice server: many calls against the real tv_serv on the simulated exchange
// without pacing, first one after another, then from several callers at once. The callers
// leave messages, query them with the PIN and hang up in every phase of a call. Printed:
// calls handled, calls lost (placed, not turned away busy, and not in phone.log), the
// server's memory (resident, and of it the private part) and open descriptors at start and
// end, and the longest time the server took to answer a call (its main thread runs the
// one-second tick and the CAPI messages alike, so a long tick shows there).
//
//   tv_serv_soak_bench [CALLS [CALLERS]]
//
// CALLS (default 400, or TELVANTA_SOAK_CALLS) is the number of calls the server takes in
// all, CALLERS (default 4, or TELVANTA_SOAK_CALLERS) the callers of the second half; the
// server has one channel, so the calls it turns away busy meanwhile come on top. The full soak:
//   TELVANTA_SOAK_CALLS=10000 make bench
// The exit status is 1 when a call or a message was lost, the server kept descriptors open
// or the exchange saw a protocol violation.
//
// TELVANTA_SOAK_SERVER_ENV adds environment entries (separated by blanks) to the server's,
// e.g. a heap profiler's preload library with its output, so the server measured is the
// one profiled (the README shows it with heaptrack).
#include <dirent.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "capiserver/capi_codes.h"
#include "capiserver/tone_generator.h"
#include "common/logs/growing_log_reader.h"
#include "sim/exchange_server.h"
#include "tests/e2e/server_installation.h"
#include "tests/e2e/tv_serv_process.h"
#include "tests/server/caller_voice.h"
#include "tests/support/temporary_directory.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultCalls = 400;
constexpr int kDefaultCallers = 4;
constexpr std::size_t kBlock = 2048;
constexpr std::size_t kAnnouncementBlocks = 32;   // long enough for a key pressed in it
constexpr const char* kAnsweringNumber = "4711";  // answered at once
constexpr const char* kRingingNumber = "4712";    // rings two seconds first
constexpr std::uint16_t kNormalClearing = 0x3490;
constexpr auto kStepLimit = 15s;
constexpr auto kRetryAfterBusy = 50ms;
// Memory is measured while the server idles after its idle pass (every eleventh second
// with no call), in which it gives the memory the calls needed back to the system.
constexpr auto kIdlePass = 12s;
constexpr double kMessageSeconds = 2.5;  // kept: longer than MINRECTIME
constexpr double kShortSeconds = 0.5;    // discarded
constexpr long kMemoryTargetKilobytes = 1024;

enum class CallerKind {
    LeavesMessage,
    QueriesMessages,
    HangsUpAtOnce,
    HangsUpWhileRinging,
    HangsUpInAnnouncement,
    HangsUpWhileRecording,
    HangsUpAtPinPrompt,
};

constexpr std::array kKinds = {
    CallerKind::LeavesMessage,         CallerKind::QueriesMessages,
    CallerKind::HangsUpAtOnce,         CallerKind::LeavesMessage,
    CallerKind::HangsUpWhileRinging,   CallerKind::HangsUpInAnnouncement,
    CallerKind::HangsUpWhileRecording, CallerKind::HangsUpAtPinPrompt,
};

// The key the caller presses during the announcement; none for most.
std::string keyInAnnouncement(CallerKind kind) {
    switch (kind) {
        case CallerKind::QueriesMessages:
            return "9";
        case CallerKind::HangsUpAtPinPrompt:
            return "8";
        case CallerKind::LeavesMessage:
        case CallerKind::HangsUpAtOnce:
        case CallerKind::HangsUpWhileRinging:
        case CallerKind::HangsUpInAnnouncement:
        case CallerKind::HangsUpWhileRecording:
            return "";
    }
    return "";
}

const char* kindName(CallerKind kind) {
    switch (kind) {
        case CallerKind::LeavesMessage:
            return "leaves a message";
        case CallerKind::QueriesMessages:
            return "queries the messages";
        case CallerKind::HangsUpAtOnce:
            return "hangs up at once";
        case CallerKind::HangsUpWhileRinging:
            return "hangs up while it rings";
        case CallerKind::HangsUpInAnnouncement:
            return "hangs up in the announcement";
        case CallerKind::HangsUpWhileRecording:
            return "hangs up while recording";
        case CallerKind::HangsUpAtPinPrompt:
            return "hangs up at the PIN prompt";
    }
    return "";
}

std::string pinPrompt() {
    return std::string(2 * kBlock, '\x33');
}

// The installation: one profile that answers at once and records, one for the number
// 4712 that rings first, the system PIN 1234 and the prompts the callers hear.
void writeInstallation(const testing_support::TemporaryDirectory& installation) {
    e2e::writeServerInstallation(installation);
    installation.write("program/telvanta.ini",
                       "[Common]\r\nModus=1\r\nMSN1=4712\r\nMSN1Prof=Klingeln\r\nPin=1234\r\n"
                       "[CAPI]\r\nEigeneMSN=4711\r\n"
                       "[Time-Profiles]\r\nStandard=standard\r\nKlingeln=klingeln\r\n"
                       "[CallProfile Standard]\r\nON=1\r\nRECON=1\r\nWAITTIMEMAIL=0\r\n"
                       "WAITTIMENOMAIL=0\r\nMINRECTIME=2\r\nProtokoll=An\r\n"
                       "[CallProfile Lang]\r\nON=1\r\nRECON=1\r\nWAITTIMEMAIL=2\r\n"
                       "WAITTIMENOMAIL=2\r\nMINRECTIME=2\r\nProtokoll=An\r\n");
    installation.write("program/klingeln.ini",
                       "[MODO]\r\n00:00-24:00=Lang\r\n[SA]\r\n00:00-24:00=Lang\r\n"
                       "[SO]\r\n00:00-24:00=Lang\r\n");
    installation.write("program/start.pcm",
                       "PCMa?????" + std::string(kAnnouncementBlocks * kBlock, '\x55'));
    installation.write("program/intern/TVpin.pcm", "PCMa?????" + pinPrompt());
    // The prompts of the remote query: the spoken date and time and the delete offer.
    for (const char code : std::string_view("0123456789abcdefghnu")) {
        installation.write(std::string("program/intern/TVziff_") + code + ".pcm",
                           "PCMa?????" + std::string(kBlock / 4, '\x44'));
    }
    installation.write("program/intern/TVdel99.pcm", "PCMa?????" + std::string(kBlock, '\x44'));
}

// What one call came to, seen from the network.
struct CallOutcome {
    std::string from;
    bool turnedAway = false;  // busy: the server (or the exchange) had no channel for it
    bool stuck = false;       // a step did not happen in time
    std::string stuckCall;    // how the exchange saw the call when it first stuck
    bool leftMessage = false;
    Clock::duration firstAnswer{};  // from the offer to the server's first message
};

bool holds(const std::vector<std::string>& messages, std::string_view message) {
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

class Caller {
public:
    explicit Caller(sim::ExchangeServer& exchange) : exchange_(exchange) {}

    CallOutcome place(int index, CallerKind kind) {
        outcome_ = {};
        outcome_.from = "030" + std::to_string(10000000 + index).substr(1);
        sim::IncomingCall offered;
        offered.from = outcome_.from;
        offered.to = kind == CallerKind::HangsUpWhileRinging ? kRingingNumber : kAnsweringNumber;
        std::string error;
        const Clock::time_point offeredAt = Clock::now();
        number_ = exchange_.run([&](sim::Exchange& exchange) {
            const int number = exchange.placeCall(offered, error);
            // On the line without pacing the announcement lasts only as long as its blocks
            // take to be confirmed: the caller presses its key once it has heard the first.
            if (const std::string key = keyInAnnouncement(kind); number > 0 && !key.empty()) {
                [[maybe_unused]] const bool armed =
                    exchange.playAudioAfterHearing(number, kBlock, *capiserver::dtmfTones(key, {}))
                        .ok;
            }
            return number;
        });
        if (number_ <= 0) {
            std::fprintf(stderr, "Fehler: Anruf nicht möglich: %s\n", error.c_str());
            outcome_.stuck = true;
            return outcome_;
        }
        if (kind == CallerKind::HangsUpAtOnce) {
            hangUp();
        } else if (until([](const sim::NetworkCall& call) {
                       return std::any_of(
                           call.messages.begin(), call.messages.end(),
                           [](const std::string& message) { return message.starts_with("<- "); });
                   })) {
            outcome_.firstAnswer = Clock::now() - offeredAt;
            follow(kind);
        }
        finish();
        return outcome_;
    }

private:
    void follow(CallerKind kind) {
        switch (kind) {
            case CallerKind::LeavesMessage:
                if (untilRecording()) {
                    speakAndHangUp(kMessageSeconds);
                    outcome_.leftMessage = true;
                }
                break;
            case CallerKind::QueriesMessages:
                if (untilPinPrompt() && dial("1234")) {
                    const std::size_t heard = heardBytes();
                    until([heard](const sim::NetworkCall& call) {
                        return call.receivedAudio.size() >= heard + 2 * kBlock;
                    });
                }
                hangUp();
                break;
            case CallerKind::HangsUpAtOnce:
                break;
            case CallerKind::HangsUpWhileRinging:
                until([](const sim::NetworkCall& call) {
                    return call.state == sim::CallState::Alerting;
                });
                hangUp();
                break;
            case CallerKind::HangsUpInAnnouncement:
                until([](const sim::NetworkCall& call) { return !call.receivedAudio.empty(); });
                hangUp();
                break;
            case CallerKind::HangsUpWhileRecording:
                if (untilRecording()) {
                    speakAndHangUp(kShortSeconds);
                }
                break;
            case CallerKind::HangsUpAtPinPrompt:
                untilPinPrompt();
                hangUp();
                break;
        }
    }

    // Waits until the condition holds or the call is over; true when it holds. A call that
    // neither does within `limit` counts as stuck unless `mayMiss`.
    bool until(const std::function<bool(const sim::NetworkCall&)>& condition,
               std::chrono::milliseconds limit = kStepLimit, bool mayMiss = false) {
        bool held = false;
        const int number = number_;
        const bool settled = exchange_.waitUntil(
            [&](const sim::Exchange& exchange) {
                const sim::NetworkCall* call = exchange.call(number);
                held = call != nullptr && condition(*call);
                return held || call == nullptr || call->state == sim::CallState::Cleared;
            },
            limit);
        if (!settled && !mayMiss && !outcome_.stuck) {
            outcome_.stuck = true;
            outcome_.stuckCall = describeCall();
        }
        return held;
    }

    // The call's states, audio and latest messages as the exchange holds them.
    std::string describeCall() {
        constexpr std::size_t kLatestMessages = 12;
        return exchange_.run([&](sim::Exchange& exchange) {
            const sim::NetworkCall* call = exchange.call(number_);
            if (call == nullptr) {
                return std::string("gone");
            }
            std::string text = std::string(sim::callStateName(call->state)) + "/" +
                               sim::b3StateName(call->b3) + ", " +
                               std::to_string(call->receivedAudio.size()) + " bytes heard, " +
                               std::to_string(call->pendingAudio.size()) + " to send;";
            const std::size_t first = call->messages.size() > kLatestMessages
                                          ? call->messages.size() - kLatestMessages
                                          : 0;
            for (std::size_t n = first; n < call->messages.size(); ++n) {
                text += " " + call->messages[n];
            }
            return text;
        });
    }

    // The announcement and the start tone have been played: the recording runs.
    bool untilRecording() {
        return until([](const sim::NetworkCall& call) {
            return call.b3 == sim::B3State::Active &&
                   call.receivedAudio.size() >= (kAnnouncementBlocks + 1) * kBlock &&
                   call.unconfirmedRequests == 0;
        });
    }

    // The key pressed during the announcement ('9' remote query, '8' announcement change)
    // asks for the system PIN.
    bool untilPinPrompt() {
        const std::string start = pinPrompt().substr(0, kBlock);
        return until([&start](const sim::NetworkCall& call) {
            return call.receivedAudio.find(start) != std::string::npos;
        });
    }

    bool dial(const std::string& digits) {
        return exchange_.run([&](sim::Exchange& exchange) {
            return exchange.sendDtmf(number_, digits, sim::DtmfPath::InBand).ok;
        });
    }

    std::size_t heardBytes() {
        return exchange_.run([&](sim::Exchange& exchange) {
            const sim::NetworkCall* call = exchange.call(number_);
            return call != nullptr ? call->receivedAudio.size() : 0;
        });
    }

    void speakAndHangUp(double seconds) {
        [[maybe_unused]] const bool spoken = exchange_.run([&](sim::Exchange& exchange) {
            return exchange.playAudio(number_, testing_support::callerVoice(seconds)).ok &&
                   exchange.hangUpAfterAudio(number_, kNormalClearing).ok;
        });
    }

    void hangUp() {
        [[maybe_unused]] const bool cleared = exchange_.run(
            [&](sim::Exchange& exchange) { return exchange.hangUp(number_, kNormalClearing).ok; });
    }

    // Waits for the call's end (hanging up when it does not come) and reads whether the
    // server turned it away.
    void finish() {
        if (!until([](const sim::NetworkCall& call) {
                return call.state == sim::CallState::Cleared;
            })) {
            hangUp();
        }
        outcome_.turnedAway = exchange_.run([&](sim::Exchange& exchange) {
            const sim::NetworkCall* call = exchange.call(number_);
            if (call == nullptr) {
                return false;
            }
            const bool refusedByServer = holds(call->messages, "<- CONNECT_RESP") &&
                                         !holds(call->messages, "<- ALERT_REQ") &&
                                         !holds(call->messages, "-> CONNECT_ACTIVE_IND");
            return call->reason == capiserver::reason::kNoChannel || refusedByServer;
        });
    }

    sim::ExchangeServer& exchange_;
    int number_ = 0;
    CallOutcome outcome_;
};

// What the server holds, read from /proc. Its resident memory is the private part (heap,
// stacks: what a leak or a growing table would raise) and the pages of the program and its
// libraries, mapped from their files as code and tables are first used: shared, clean and
// bounded by the size of those files.
struct ProcessUse {
    long residentKilobytes = 0;  // VmRSS
    long privateKilobytes = 0;   // RssAnon
    long mappedKilobytes = 0;    // RssFile
    int descriptors = 0;
};

long kilobytesOf(const std::string& line, std::string_view key) {
    return std::strtol(line.c_str() + key.size(), nullptr, 10);
}

ProcessUse processUse(pid_t pid) {
    ProcessUse use;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            use.residentKilobytes = kilobytesOf(line, "VmRSS:");
        } else if (line.starts_with("RssAnon:")) {
            use.privateKilobytes = kilobytesOf(line, "RssAnon:");
        } else if (line.starts_with("RssFile:")) {
            use.mappedKilobytes = kilobytesOf(line, "RssFile:");
        }
    }
    if (DIR* directory = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str())) {
        while (const dirent* entry = readdir(directory)) {
            use.descriptors += entry->d_name[0] != '.' ? 1 : 0;
        }
        closedir(directory);
    }
    return use;
}

// One line of the memory report: a measure at start, after the first round and at end.
void reportMemory(const char* name, long ProcessUse::*measure, const ProcessUse& atStart,
                  const ProcessUse& afterFirstRound, const ProcessUse& atEnd) {
    std::printf(
        "  %s: %ld kB at start, %ld kB after the first round, %ld kB at end (%+ld kB over the "
        "soak, %+ld kB over the second round)\n",
        name, atStart.*measure, afterFirstRound.*measure, atEnd.*measure,
        atEnd.*measure - atStart.*measure, atEnd.*measure - afterFirstRound.*measure);
}

struct RoundResult {
    std::vector<CallOutcome> outcomes;
    Clock::duration duration{};
};

// Places calls from `callers` callers at once until the server has taken `count` of them;
// each caller places its next call when its last one has ended, after a short pause when
// it was busy. The calls are numbered on from `nextIndex`; busy ones do not count.
RoundResult runRound(sim::ExchangeServer& exchange, std::atomic<int>& nextIndex, int count,
                     int callers) {
    RoundResult result;
    std::mutex resultMutex;
    std::atomic<int> taken{0};
    const Clock::time_point start = Clock::now();
    const int progressStep = std::max(1, count / 10);
    std::vector<std::thread> threads;
    for (int c = 0; c < callers; ++c) {
        threads.emplace_back([&] {
            Caller caller(exchange);
            while (taken < count) {
                const int index = nextIndex++;
                const CallerKind kind = kKinds[static_cast<std::size_t>(index) % kKinds.size()];
                CallOutcome outcome = caller.place(index, kind);
                const bool busy = outcome.turnedAway;
                if (outcome.stuck) {
                    std::printf("  stuck: call from %s (%s): %s\n", outcome.from.c_str(),
                                kindName(kind), outcome.stuckCall.c_str());
                }
                {
                    std::lock_guard lock(resultMutex);
                    result.outcomes.push_back(std::move(outcome));
                    if (!busy && ++taken % progressStep == 0) {
                        std::printf("  %d/%d calls\n", taken.load(), count);
                        std::fflush(stdout);
                    }
                }
                if (busy) {
                    std::this_thread::sleep_for(kRetryAfterBusy);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    result.duration = Clock::now() - start;
    return result;
}

// The caller numbers of phone.log's lines and those of telvanta.log's lines with a kept
// message ("+@"). The callers' numbers are unlike any other field, so every field counts.
struct Logged {
    std::set<std::string> calls;
    std::set<std::string> messages;
};

void insertFields(const std::string& line, std::set<std::string>& fields) {
    std::size_t start = 0;
    for (std::size_t comma = line.find(','); comma != std::string::npos;
         comma = line.find(',', start)) {
        fields.insert(line.substr(start, comma - start));
        start = comma + 1;
    }
    fields.insert(line.substr(start));
}

Logged readLogs(const testing_support::TemporaryDirectory& installation) {
    Logged logged;
    logs::GrowingLogReader phoneLog(installation.file("work/phone.log"));
    phoneLog.reload();
    for (const std::string& line : phoneLog.lines()) {
        insertFields(line, logged.calls);
    }
    logs::GrowingLogReader callLog(installation.file("work/telvanta.log"));
    callLog.reload();
    for (const std::string& line : callLog.lines()) {
        if (line.find(",+@") != std::string::npos) {
            insertFields(line, logged.messages);
        }
    }
    return logged;
}

// The server's environment with the entries of TELVANTA_SOAK_SERVER_ENV added.
std::vector<std::string> serverEnvironment(
    const testing_support::TemporaryDirectory& installation) {
    std::vector<std::string> environment = e2e::serverEnvironment(installation);
    if (const char* extra = std::getenv("TELVANTA_SOAK_SERVER_ENV")) {
        std::istringstream entries(extra);
        for (std::string entry; entries >> entry;) {
            environment.push_back(entry);
        }
    }
    return environment;
}

int parameter(int argc, char** argv, int position, const char* variable, int fallback) {
    const char* text = argc > position ? argv[position] : std::getenv(variable);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    const long value = std::strtol(text, nullptr, 10);
    return value > 0 ? static_cast<int>(value) : fallback;
}

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Counts and prints one round; returns the calls lost.
int report(const char* name, const RoundResult& round, const Logged& logged) {
    int handled = 0;
    int busy = 0;
    int lost = 0;
    int stuck = 0;
    int messagesLeft = 0;
    int messagesKept = 0;
    Clock::duration longestAnswer{};
    for (const CallOutcome& outcome : round.outcomes) {
        const bool inPhoneLog = logged.calls.contains(outcome.from);
        handled += inPhoneLog ? 1 : 0;
        busy += !inPhoneLog && outcome.turnedAway ? 1 : 0;
        lost += !inPhoneLog && !outcome.turnedAway ? 1 : 0;
        stuck += outcome.stuck ? 1 : 0;
        messagesLeft += outcome.leftMessage ? 1 : 0;
        messagesKept += outcome.leftMessage && logged.messages.contains(outcome.from) ? 1 : 0;
        longestAnswer = std::max(longestAnswer, outcome.firstAnswer);
        if (!inPhoneLog && !outcome.turnedAway) {
            std::printf("  lost: call from %s\n", outcome.from.c_str());
        }
    }
    const double seconds = std::chrono::duration<double>(round.duration).count();
    std::printf(
        "%s: %zu calls placed in %.1f s (%.1f per second), %d handled, %d busy, %d lost, "
        "%d stuck; messages %d left, %d kept; longest answer %.1f ms\n",
        name, round.outcomes.size(), seconds,
        seconds > 0 ? static_cast<double>(round.outcomes.size()) / seconds : 0.0, handled, busy,
        lost, stuck, messagesLeft, messagesKept, milliseconds(longestAnswer));
    return lost + (messagesLeft - messagesKept);
}

}  // namespace

int main(int argc, char** argv) {
    const int calls = parameter(argc, argv, 1, "TELVANTA_SOAK_CALLS", kDefaultCalls);
    const int callers = parameter(argc, argv, 2, "TELVANTA_SOAK_CALLERS", kDefaultCallers);

    testing_support::TemporaryDirectory installation;
    writeInstallation(installation);
    sim::ExchangeConfig line;
    line.bChannels = std::max(2, callers);  // every caller reaches the server
    std::string error;
    const std::unique_ptr<sim::ExchangeServer> exchange =
        sim::ExchangeServer::start(line, 0, error);
    if (!exchange || !exchange->writeCapiConfiguration(installation.file("home"))) {
        std::fprintf(stderr, "Fehler: die Vermittlung startet nicht: %s\n", error.c_str());
        return 1;
    }
    e2e::TvServProcess server(serverEnvironment(installation), installation.file("tv_serv.log"));
    if (!server.running() ||
        !exchange->waitUntil([](const sim::Exchange& e) { return e.isListening(1); }, 20s)) {
        std::fprintf(stderr, "Fehler: tv_serv nimmt keine Anrufe an:\n%s\n",
                     installation.read("tv_serv.log").c_str());
        return 1;
    }
    // The start-up writes telvanta.ini once CAPI is up; the measure begins after it.
    std::this_thread::sleep_for(kIdlePass);
    const ProcessUse atStart = processUse(server.pid());
    std::printf("tv_serv soak: %d calls, the first %d in a row, the rest from %d callers\n", calls,
                calls / 2, callers);

    std::atomic<int> nextIndex{0};
    const RoundResult inARow = runRound(*exchange, nextIndex, calls / 2, 1);
    std::this_thread::sleep_for(kIdlePass);
    const ProcessUse afterFirstRound = processUse(server.pid());
    const RoundResult together = runRound(*exchange, nextIndex, calls - calls / 2, callers);
    // The last call's records are written when it is cleared, before the idle pass.
    std::this_thread::sleep_for(kIdlePass);
    const ProcessUse atEnd = processUse(server.pid());
    const Logged logged = readLogs(installation);

    int lost = report("in a row", inARow, logged);
    lost += report("concurrent", together, logged);
    const long growth = atEnd.residentKilobytes - atStart.residentKilobytes;
    std::printf("memory: resident growth %+ld kB (target under %ld kB: %s)\n", growth,
                kMemoryTargetKilobytes, growth < kMemoryTargetKilobytes ? "met" : "missed");
    reportMemory("resident (VmRSS)", &ProcessUse::residentKilobytes, atStart, afterFirstRound,
                 atEnd);
    reportMemory("of it private (RssAnon)", &ProcessUse::privateKilobytes, atStart, afterFirstRound,
                 atEnd);
    reportMemory("of it mapped files (RssFile)", &ProcessUse::mappedKilobytes, atStart,
                 afterFirstRound, atEnd);
    std::printf("open descriptors: %d at start, %d at end\n", atStart.descriptors,
                atEnd.descriptors);
    const bool violationsFree =
        exchange->run([](sim::Exchange& e) { return e.violations().empty(); });
    if (!violationsFree) {
        std::printf("the exchange recorded protocol violations\n");
    }
    std::printf("server terminated with status %d\n", server.terminate());
    return lost == 0 && atEnd.descriptors == atStart.descriptors && violationsFree ? 0 : 1;
}
