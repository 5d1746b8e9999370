// Finding a page of the HTML manual, and opening it with the desktop's browser.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace names {

enum class HelpOutcome { Opened, FileMissing, NoBrowser };

// The path of helpDirectory + file, found whatever the case of its letters; nothing when
// there is no such file.
std::optional<std::string> helpPagePath(const std::string& helpDirectory, std::string_view file);

// Opens helpDirectory + file at the topic's anchor ("#topic") with "xdg-open".
HelpOutcome openHelpPage(const std::string& helpDirectory, std::string_view file,
                         std::string_view topic);

}  // namespace names
