// The help page's path, and the page through xdg-open.
#include "help_page.h"

#include <optional>

#include "names/file_start.h"
#include "platform/case_insensitive_path.h"
#include "platform/directories.h"
#include "platform/program_start.h"

namespace names {

std::optional<std::string> helpPagePath(const std::string& helpDirectory, std::string_view file) {
    return platform::resolveExistingPath(platform::withTrailingSeparator(helpDirectory) +
                                         std::string(file));
}

HelpOutcome openHelpPage(const std::string& helpDirectory, std::string_view file,
                         std::string_view topic) {
    const std::optional<std::string> page = helpPagePath(helpDirectory, file);
    if (!page) {
        return HelpOutcome::FileMissing;
    }
    const std::string viewer = findExecutable("xdg-open");
    std::string address = "file://" + *page;
    if (!topic.empty()) {
        address += "#" + std::string(topic);
    }
    if (viewer.empty() ||
        platform::startExecutable(viewer, {address}) != platform::StartResult::Started) {
        return HelpOutcome::NoBrowser;
    }
    return HelpOutcome::Opened;
}

}  // namespace names
