// The once-per-episode notice of a full disk.
#include "disk_full_notice.h"

namespace server {

void DiskFullNotice::note(platform::WriteResult result) {
    if (result == platform::WriteResult::Written) {
        said_ = false;
    } else if (result == platform::WriteResult::DiskFull && !said_) {
        said_ = true;
        notices_.showFault(kText);
    }
}

}  // namespace server
