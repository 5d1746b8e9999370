// Opening a page of the HTML manual with the desktop's browser.
#pragma once

#include <string>
#include <string_view>

namespace names {

enum class HelpOutcome { Opened, FileMissing, NoBrowser };

// Opens helpDirectory + file at the topic's anchor ("#topic") with "xdg-open".
HelpOutcome openHelpPage(const std::string& helpDirectory, std::string_view file,
                         std::string_view topic);

}  // namespace names
