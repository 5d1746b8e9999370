// The call-back jobs of dial.job: the server calls a person and connects them onward.
//
// The first due line is taken: its station hears that the call is being set up (and later
// when the person called or the target cannot be reached), the line loses an attempt (ten
// when the call-back profile does not answer) and waits an hour, and its first number is
// dialled; the dialogue runs the call in state 38. When the call
// ends, the dial log's outcome finishes the line or moves it the job's retry delay and a
// minute on. A malformed line ends the pass and is finished; with no active line left,
// dial.job is deleted.
#pragma once

#include <string>

#include "server/jobs/job_services.h"

namespace server {

class CallBackJobList {
public:
    explicit CallBackJobList(const JobServices& services);

    // One pass over dial.job; true when a call was placed.
    bool processCallBackJobs();
    // The call-back on the channel ended: finished, or due again after the retry delay.
    void settle(ChannelIndex channel, bool finished);
    // The target of the call-back on the channel was not reached: the job's station hears
    // of it with the reason.
    void targetUnreachable(ChannelIndex channel);
    // Rewrites line `lineNumber` (from 1): attempts 0 when done, else `decrement` fewer;
    // due in `delaySeconds`.
    void finishCallBackJob(bool done, long long delaySeconds, int lineNumber, int decrement);

    std::string path() const { return services_.programDirectory + "dial.job"; }

    static constexpr int kFieldCount = 7;
    static constexpr long long kNextTrySeconds = 3660;
    static constexpr int kDecrementWithoutAnswer = 10;

private:
    void dial(int lineNumber, const std::vector<std::string>& fields, const JobProfile& profile);

    const JobServices& services_;
};

// The station of a job's station field and the retry delay in seconds at its start.
std::string jobStationName(std::string_view field);
long long jobRetryDelay(std::string_view field);

}  // namespace server
