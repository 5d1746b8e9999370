// Edits of an INI file's text: set a value, delete a key, delete a section.
//
// Each returns the new text with CR LF line ends, or nothing when the text stays as it
// is. Lines that are not touched keep their bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::optional<std::string> withProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key, std::string_view value);
std::optional<std::string> withoutProfileKey(std::string_view text, std::string_view section,
                                             std::string_view key);
std::optional<std::string> withoutProfileSection(std::string_view text, std::string_view section);

}  // namespace platform
