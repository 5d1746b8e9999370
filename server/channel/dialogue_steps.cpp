// What the steps of the dialogue states mean to the other services.
#include "dialogue_steps.h"

namespace server {

CallBackOutcome callBackOutcome(const DialogueStep& step) {
    const CallBackStep* callBack = std::get_if<CallBackStep>(&step);
    if (callBack == nullptr) {
        return CallBackOutcome::Unknown;
    }
    switch (*callBack) {
        case CallBackStep::NotAnswered:
            return CallBackOutcome::OperatorUnreachable;
        case CallBackStep::Announcement:
        case CallBackStep::Waiting:
            return CallBackOutcome::Cancelled;
        case CallBackStep::TargetUnreachable:
            return CallBackOutcome::TargetUnreachable;
        case CallBackStep::RetryAccepted:
            return CallBackOutcome::TargetUnreachableRetry;
        case CallBackStep::Notified:
            break;
    }
    return CallBackOutcome::Unknown;
}

}  // namespace server
