// The copy phase of an installation: the [Dateien] entries disk by disk.
//
// For each file entry: its source on the current disk (the English variant of a compressed
// file when English was chosen), its target name (the entry's fourth field or the name the
// compressed file stores), its target directory and mode, the wait for its disk, and the
// copy with SZDD expansion. A "DISKc" entry starts disk c: the source directory's last
// component with c as its last character becomes the source when it holds the marker file
// "DISKc" (one directory per disk); otherwise the user inserts disk c into the same place.
#pragma once

#include <string>

#include "install_list.h"
#include "installer_ui.h"
#include "setup_settings.h"
#include "target_directories.h"

namespace installer {

struct CopyJob {
    const SetupSettings& settings;
    Language language = Language::German;
    std::string sourceDirectory;        // the first disk, ends in '/'
    std::string installationDirectory;  // ends in '/'
    const TargetDirectories& directories;
    const InstallList& list;
};

class FileCopier {
public:
    FileCopier(const CopyJob& job, InstallerUi& ui) : job_(job), ui_(ui) {}

    // True when every file was handled; false after the failure has been shown.
    [[nodiscard]] bool copyAll();

private:
    enum class Step { Handled, Failed };

    void startDisk(std::size_t diskEntry);
    Step handleFile(const FileEntry& entry);
    [[nodiscard]] bool waitForDisk();
    std::string targetDirectory(const FileEntry& entry) const;
    Step copy(const FileEntry& entry, const std::string& source, const std::string& target);
    void showProgress(const FileEntry& entry, const std::string& source, const std::string& target);
    std::string text(Message message) const;

    const CopyJob& job_;
    InstallerUi& ui_;
    std::string sourceDirectory_;
    char currentDisk_ = '1';  // the disk the next files come from
    char diskInUse_ = '1';    // the disk known to be in the source directory
    std::size_t handled_ = 0;
    std::size_t filesOnDisk_ = 0;
};

}  // namespace installer
