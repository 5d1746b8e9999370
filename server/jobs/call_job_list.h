// The call jobs of call.job: notification, wake-up and alarm calls, one at a time.
//
// A pass dials the first due line; the dialogue takes the call over in state 19. An answered
// call finishes its line; a call never answered costs the line one attempt and moves it
// "VoiceCallPause" minutes on. A malformed line, or a notification whose messages are gone,
// ends the pass and is finished at once. With no active line left, call.job is deleted.
#pragma once

#include <optional>
#include <string>

#include "server/jobs/job_services.h"

namespace server {

class CallJobList {
public:
    explicit CallJobList(const JobServices& services);

    // One pass over call.job; true when a call was placed.
    bool processCallJobs();
    // Rewrites line `lineNumber` (from 1): attempts 0 when done, else one less; due in
    // `delaySeconds`.
    void finishCallJob(int lineNumber, bool done, long long delaySeconds);

    void callJobAnswered(ChannelIndex channel);
    void outgoingCallEnded(ChannelIndex channel);

    std::string path() const { return services_.programDirectory + "call.job"; }

private:
    struct Subject {
        std::string user;     // empty for alarms and answering-machine messages
        bool wakeUp = false;  // wake-up and alarm calls ring whatever the profile says
        std::string messages;
    };
    static Subject readSubject(const std::string& field);
    bool dial(int lineNumber, const std::vector<std::string>& fields, const Subject& subject,
              const JobProfile& profile);

    const JobServices& services_;
    std::optional<ChannelIndex> notificationChannel_;
};

}  // namespace server
