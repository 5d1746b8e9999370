// Sizes of the update folder, compared between two checks.
#include "software_update_check.h"

#include <limits>
#include <optional>

#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"

namespace server {

SoftwareUpdateCheck::SoftwareUpdateCheck(const platform::Clock& clock, std::string programDirectory)
    : clock_(clock), folderPattern_(std::move(programDirectory) + "swupdate/*") {}

UpdateCheckResult SoftwareUpdateCheck::check() {
    const std::uint64_t now = clock_.tickCount();
    if (previousCheckTick_ > std::numeric_limits<std::uint64_t>::max() - intervalMs_) {
        previousCheckTick_ = 0;
    }
    // A clock behind the previous check counts as the time of that check.
    if (now < previousCheckTick_ + intervalMs_) {
        return {UpdateState::NotDue, 0};
    }
    std::uint64_t total = 0;
    bool emptyFile = false;
    for (const std::string& path : platform::listMatching(folderPattern_)) {
        const std::optional<platform::FileStatus> status = platform::fileStatus(path);
        if (!status || status->kind != platform::FileKind::Regular) {
            continue;
        }
        total += status->size;
        emptyFile = emptyFile || status->size == 0;
    }
    const bool stable = total != 0 && total == previousTotal_ && !emptyFile;
    previousTotal_ = total;
    previousCheckTick_ = now;
    if (stable) {
        return {UpdateState::Ready, total};
    }
    return {total == 0 ? UpdateState::NoUpdate : UpdateState::Copying, total};
}

}  // namespace server
