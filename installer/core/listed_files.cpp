// Listed creation of directories and files.
#include "listed_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/case_insensitive_path.h"
#include "platform/descriptor_io.h"
#include "platform/file_attributes.h"

namespace installer {

// Walking up from the target, trailing slashes are dropped before each fileStatus; the walk stops
// at the first existing path, and when that is not a directory, nothing is created. Missing ones
// are then made outermost first, each listed before mkdir, and the first failure stops the rest.
bool makeListedDirectory(const std::string& directory, const InstallList& list) {
    const std::string path = platform::pathForCreation(directory);
    std::vector<std::string> missing;
    for (std::string part = path; !part.empty() && part != "/";) {
        while (part.size() > 1 && part.back() == '/') {
            part.pop_back();
        }
        const auto status = platform::fileStatus(part);
        if (status.has_value()) {
            if (status->kind != platform::FileKind::Directory) {
                return false;
            }
            break;
        }
        missing.push_back(part);
        part = part.substr(0, part.rfind('/'));
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (!list.add(ItemKind::Directory, {*it}) || ::mkdir(it->c_str(), 0755) != 0) {
            return false;
        }
    }
    return true;
}

// Only a file that did not exist is listed, so a replaced file stays when uninstalling. The file
// is created with 0600 and gets its final bits by fchmod after the bytes are written. On a failed
// write or close it is unlinked, whether or not it existed before.
WriteOutcome writeListedFile(const std::string& path, std::string_view bytes, mode_t permissions,
                             const InstallList& list) {
    const std::string target = platform::pathForCreation(path);
    const bool existed = platform::fileStatus(target).has_value();
    if (!existed && !list.add(ItemKind::File, {target})) {
        return WriteOutcome::NotCreated;
    }
    const int descriptor = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return WriteOutcome::NotCreated;
    }
    const bool written = platform::writeAll(descriptor, bytes) &&
                         ::fchmod(descriptor, permissions) == 0 && ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed) {
        ::unlink(target.c_str());
        return WriteOutcome::WriteFailed;
    }
    return WriteOutcome::Written;
}

}  // namespace installer
