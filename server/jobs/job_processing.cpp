// The housekeeping pass and the hooks of the engine.
#include "job_processing.h"

namespace server {

JobProcessing::JobProcessing(JobServices services) : services_(std::move(services)) {}

void JobProcessing::createNotifications(int channel) {
    notifications_.createNotificationJobs(channel);
}

void JobProcessing::settleCallBackJob(int channel, bool finished) {
    callBackJobs_.settle(channel, finished);
}

bool JobProcessing::runCallBackJobs() {
    return callBackJobs_.processCallBackJobs();
}

void JobProcessing::runJobs() {
    if (services_.channels.countChannelsOnController(1) != 0) {
        return;
    }
    const std::string& directory = services_.programDirectory;
    if (callJobs_.processCallJobs()) {
        services_.notices.showStatusText("Benachrichtigungen");
    } else if (names_facade::doJob(names_facade::JobKind::Sms, directory)) {
        services_.notices.showStatusText("SMS-Aufträge");
    } else if (names_facade::doJob(names_facade::JobKind::Fax, directory)) {
        services_.notices.showStatusText("FAX-Aufträge");
    } else if (names_facade::doMailJob(directory)) {
        services_.notices.showStatusText("Mail-Aufträge");
    }
}

}  // namespace server
