// JobProcessing: the server's jobs as the engine and the dialogue drive them.
//
//   every tick while controller 1 is free   call-back jobs (dial.job)
//   every eleventh tick, no call on 1       the first with work of: call jobs (call.job),
//                                           SMS, fax and mail jobs of the names library;
//                                           the status bar names it
//   end of every call                       notification jobs for the new messages
//   end of a call-back                      its dial.job line finished or moved on
#pragma once

#include "server/jobs/call_back_job_list.h"
#include "server/jobs/call_job_list.h"
#include "server/jobs/job_services.h"
#include "server/jobs/notification_jobs.h"
#include "server/jobs/server_jobs.h"

namespace server {

class JobProcessing final : public ServerJobs, public CallJobHooks {
public:
    explicit JobProcessing(JobServices services);

    // ServerJobs.
    void createNotifications(int channel) override;
    void settleCallBackJob(int channel, bool finished) override;
    bool runCallBackJobs() override;
    void runJobs() override;

    // CallJobHooks.
    void callJobAnswered(ChannelIndex channel) override { callJobs_.callJobAnswered(channel); }
    void outgoingCallEnded(ChannelIndex channel) override { callJobs_.outgoingCallEnded(channel); }
    void callBackTargetUnreachable(ChannelIndex channel) override {
        callBackJobs_.targetUnreachable(channel);
    }

    CallJobList& callJobs() { return callJobs_; }
    CallBackJobList& callBackJobs() { return callBackJobs_; }

private:
    JobServices services_;
    CallJobList callJobs_{services_};
    CallBackJobList callBackJobs_{services_};
    NotificationJobs notifications_{services_};
};

}  // namespace server
