// The server's job processing as the engine drives it: at the end of a call and in the
// slow pass of the tick. The job processing implements it.
#pragma once

namespace server {

class ServerJobs {
public:
    virtual ~ServerJobs() = default;
    // Notifications for the new messages of the call.
    virtual void createNotifications(int channel) = 0;
    // A call-back call ended: its job is finished or is to be tried again.
    virtual void settleCallBackJob(int channel, bool finished) = 0;
    // The call-back jobs (dial.job), checked on every tick while controller 1 has no call;
    // true when there was work.
    virtual bool runCallBackJobs() = 0;
    // Notification, SMS, fax and mail jobs, in the slow pass of the tick.
    virtual void runJobs() = 0;
};

}  // namespace server
