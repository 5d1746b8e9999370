// The notifications of a call's new messages, created when the call ends.
//
// Every "+@" entry of the activity list is a kept message: "rec…" for the answering
// machine, otherwise led by the user's five-digit number. The answering machine's messages
// are announced as "Common"/"Message" says (SMS or call to "MessageNummer"); every user
// with new messages who has not switched notifications off gets one job of the user's
// kind: an SMS, a call, or an e-mail for each message with the message attached. Calls are
// due at once, or "VoiceCallPause" minutes later when a transfer failed in the call (the
// caller may still be trying to reach the user). A fax poll of the call becomes a fax job.
#pragma once

#include <string>

#include "server/jobs/job_services.h"

namespace server {

class NotificationJobs {
public:
    explicit NotificationJobs(const JobServices& services);

    void createNotificationJobs(ChannelIndex channel);

    // "name \"number\"", or "??" without a remote number.
    std::string callerText(const ChannelRecord& record) const;

private:
    void notifyAnsweringMachine(const std::string& callerText, const std::string& due) const;
    void notifyUser(const std::string& user, const std::vector<std::string>& messages,
                    const std::string& callerText, const std::string& due) const;

    const JobServices& services_;
};

}  // namespace server
