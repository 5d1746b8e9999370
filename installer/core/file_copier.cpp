// The copy phase.
#include "file_copier.h"

#include <sys/stat.h>
#include <unistd.h>

#include "installer/szdd/szdd_expander.h"
#include "listed_files.h"
#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"
#include "platform/text_file.h"

namespace installer {
namespace {

constexpr std::string_view kDiskMarkerPrefix = "DISK";
// Keeps the permission bits of st_mode, setuid, setgid and sticky included, and drops the file
// type.
constexpr mode_t kPermissionBits = 07777;

// Disk '3' gives the marker name "DISK3".
std::string markerName(char disk) {
    return std::string(kDiskMarkerPrefix) + disk;
}

bool exists(const std::string& path) {
    return platform::resolveExistingPath(path).has_value();
}

// The path as it exists in any case, else as given.
std::string existingOrGiven(const std::string& path) {
    return platform::resolveExistingPath(path).value_or(path);
}

// A trailing '_' marks a compressed source such as "SETUP.EX_".
bool isCompressedName(std::string_view name) {
    return !name.empty() && name.back() == '_';
}

}  // namespace

std::string FileCopier::text(Message message) const {
    return messageText(message, job_.language);
}

// A disk entry only moves the current disk and recounts. The wait for the disk is left to the
// first file that must be read, so a disk whose files are all skipped or deleted is not asked for,
// unless a compressed entry needs its stored name.
bool FileCopier::copyAll() {
    sourceDirectory_ = job_.sourceDirectory;
    startDisk(0);
    for (std::size_t index = 0; index < job_.settings.files.size(); ++index) {
        const FileEntry& entry = job_.settings.files[index];
        if (entry.disk.has_value()) {
            currentDisk_ = *entry.disk;
            startDisk(index + 1);
            // One directory per disk: "…/disk1/" becomes "…/disk2/" when that holds disk 2.
            std::string candidate = sourceDirectory_;
            // sourceDirectory_ ends in '/', so size-2 is the last character of its last component:
            // "/media/disk1/" becomes "/media/disk2/" for disk 2. The new path is taken only when
            // it holds the marker; otherwise the path stays and waitForDisk asks later.
            if (candidate.size() >= 2) {
                candidate[candidate.size() - 2] = currentDisk_;
            }
            if (exists(candidate + markerName(currentDisk_))) {
                sourceDirectory_ = candidate;
                diskInUse_ = currentDisk_;
            }
            continue;
        }
        if (handleFile(entry) == Step::Failed) {
            return false;
        }
        ++handled_;
        // Empty paths clear the source and target lines once the file is done.
        showProgress(entry, {}, {});
    }
    return true;
}

// Counts file entries from firstEntry up to the next disk entry. For A, B, DISK2, C, startDisk(0)
// counts 2 and startDisk(3) counts 1, so the percentage runs per disk.
void FileCopier::startDisk(std::size_t firstEntry) {
    handled_ = 0;
    filesOnDisk_ = 0;
    for (std::size_t index = firstEntry;
         index < job_.settings.files.size() && !job_.settings.files[index].disk.has_value();
         ++index) {
        ++filesOnDisk_;
    }
}

FileCopier::Step FileCopier::handleFile(const FileEntry& entry) {
    std::string source = sourceDirectory_ + entry.sourceName;
    std::string name = entry.expandedName;
    if (isCompressedName(entry.sourceName)) {
        // The English variant swaps the name's last character for the configured one and is used
        // only when that file exists.
        if (job_.language == Language::English && job_.settings.englishCharacter.has_value()) {
            std::string variant = source;
            variant.back() = *job_.settings.englishCharacter;
            if (exists(variant)) {
                source = variant;
            }
        }
        if (name.empty()) {
            // The stored name is on the disk: it has to be there to read it.
            if (!waitForDisk()) {
                return Step::Failed;
            }
            // An unreadable file or a corrupt header stops the installation here.
            const auto head = platform::readFileBytes(existingOrGiven(source));
            szdd::Header header;
            if (!head.has_value() ||
                szdd::readHeader(*head, header) == szdd::HeaderResult::Corrupt) {
                ui_.showMessage(fillIn(text(Message::NotExpanded), source), job_.settings.name,
                                BoxIcon::Error);
                return Step::Failed;
            }
            name = szdd::expandedName(entry.sourceName, header);
        }
    }
    if (name.empty()) {
        name = entry.sourceName;
    }
    // This check comes before the mode, so a file already in the system directory is left alone
    // even under Delete or Replace.
    if (entry.target == TargetKind::SystemWhenPresent && exists(job_.directories.system + name)) {
        return Step::Handled;
    }
    const std::string target = targetDirectory(entry) + name;
    const bool targetExists = exists(target);
    // Delete never reads the source or waits for the disk. Keep skips an existing target. Ask asks
    // only when the target exists and skips on No. Replace always copies.
    switch (entry.mode) {
        case FileMode::Delete:
            if (targetExists) {
                ::unlink(existingOrGiven(target).c_str());
            }
            return Step::Handled;
        case FileMode::Keep:
            if (targetExists) {
                return Step::Handled;
            }
            break;
        case FileMode::Ask:
            if (targetExists && !ui_.ask(text(Message::ReplaceQuestion) + "\n\n" + target,
                                         job_.settings.name, BoxIcon::Question, Buttons::YesNo)) {
                return Step::Handled;
            }
            break;
        case FileMode::Replace:
            break;
    }
    if (!waitForDisk()) {
        return Step::Failed;
    }
    return copy(entry, source, target);
}

// Returns at once when the current disk is known to be present. Otherwise it beeps and asks until
// the marker appears or the user cancels, naming the disk by its label when one is set, else by
// its number.
bool FileCopier::waitForDisk() {
    while (currentDisk_ != diskInUse_) {
        if (exists(sourceDirectory_ + markerName(currentDisk_))) {
            diskInUse_ = currentDisk_;
            return true;
        }
        ui_.beep();
        const auto label = job_.settings.diskLabels.find(currentDisk_);
        const std::string question =
            label != job_.settings.diskLabels.end()
                ? fillIn(text(Message::InsertDiskLabel), label->second)
                : fillIn(text(Message::InsertDiskNumber), std::string(1, currentDisk_));
        if (!ui_.ask(question, job_.settings.name, BoxIcon::Information, Buttons::OkCancel)) {
            return false;
        }
    }
    return true;
}

// Subdirectory numbers start at 1, so number 1 is subdirectories[0]. A SystemWhenPresent file not
// found in the system directory goes to the installation directory.
std::string FileCopier::targetDirectory(const FileEntry& entry) const {
    switch (entry.target) {
        case TargetKind::System:
            return job_.directories.system;
        case TargetKind::Windows:
            return job_.directories.windows;
        case TargetKind::Subdirectory:
            return job_.installationDirectory +
                   job_.settings.subdirectories[static_cast<std::size_t>(entry.subdirectory - 1)] +
                   "/";
        case TargetKind::SystemWhenPresent:
        case TargetKind::Installation:
            break;
    }
    return job_.installationDirectory;
}

// Reads the whole source and expands it unless its header is NotCompressed. Keeps the source's
// permission bits, or 0644 when stat fails. A system file whose directory or file cannot be
// created counts as handled and is skipped quietly; every other failure shows a message and stops.
FileCopier::Step FileCopier::copy(const FileEntry& entry, const std::string& source,
                                  const std::string& target) {
    const std::string sourcePath = existingOrGiven(source);
    showProgress(entry, sourcePath, target);
    const auto status = platform::fileStatus(sourcePath);
    if (!status.has_value()) {
        ui_.showMessage(sourcePath, text(Message::SourceFileMissing), BoxIcon::Error);
        return Step::Failed;
    }
    auto bytes = platform::readFileBytes(sourcePath);
    if (!bytes.has_value()) {
        ui_.showMessage(sourcePath + "\n" + text(Message::DiskDefective), job_.settings.name,
                        BoxIcon::Error);
        return Step::Failed;
    }
    szdd::Header header;
    if (szdd::readHeader(*bytes, header) != szdd::HeaderResult::NotCompressed) {
        auto expanded = szdd::expand(*bytes);
        if (!expanded.has_value()) {
            ui_.showMessage(fillIn(text(Message::NotExpanded), sourcePath), job_.settings.name,
                            BoxIcon::Error);
            return Step::Failed;
        }
        bytes = std::move(expanded);
    }
    struct stat sourceStatus {};
    const mode_t permissions = ::stat(sourcePath.c_str(), &sourceStatus) == 0
                                   ? sourceStatus.st_mode & kPermissionBits
                                   : 0644;
    const bool systemFile =
        entry.target == TargetKind::System || entry.target == TargetKind::SystemWhenPresent;
    const std::string directory = target.substr(0, target.rfind('/') + 1);
    if (!makeListedDirectory(directory, job_.list)) {
        if (systemFile) {
            return Step::Handled;
        }
        ui_.showMessage(target, text(Message::TargetNotCreated), BoxIcon::Error);
        return Step::Failed;
    }
    switch (writeListedFile(target, *bytes, permissions, job_.list)) {
        case WriteOutcome::Written:
            return Step::Handled;
        case WriteOutcome::NotCreated:
            if (systemFile) {
                return Step::Handled;
            }
            ui_.showMessage(target, text(Message::TargetNotCreated), BoxIcon::Error);
            return Step::Failed;
        case WriteOutcome::WriteFailed:
            break;
    }
    ui_.showMessage(sourcePath + "\n" + text(Message::DiskDefective), job_.settings.name,
                    BoxIcon::Error);
    return Step::Failed;
}

void FileCopier::showProgress(const FileEntry& entry, const std::string& source,
                              const std::string& target) {
    CopyStatus status;
    status.diskLine = fillIn(fillIn(text(Message::DiskOfDisks), std::string(1, currentDisk_)),
                             std::to_string(job_.settings.diskCount));
    status.description = entry.description;
    if (!source.empty()) {
        status.sourceLine = text(Message::Source) + ": " + source;
        status.targetLine = text(Message::Target) + ": " + target;
    }
    // Integer division rounds down, so 1 of 3 files gives 33; a disk without files shows 100.
    status.percent = filesOnDisk_ == 0 ? 100 : static_cast<int>(handled_ * 100 / filesOnDisk_);
    ui_.showStatus(status);
}

}  // namespace installer
