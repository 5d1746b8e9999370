// The job processing of a server that does not process jobs yet: the jobs stay in their
// files, where the call log and the job lists keep everything they need.
#pragma once

#include "server/jobs/server_jobs.h"

namespace server {

class JobsLeftQueued final : public ServerJobs {
public:
    void createNotifications(int) override {}
    void settleCallBackJob(int, bool) override {}
    bool runCallBackJobs() override { return false; }
    void runJobs() override {}
};

}  // namespace server
