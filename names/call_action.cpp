// Splitting, placeholder replacement and quoting of the call action.
#include "call_action.h"

#include <array>
#include <utility>

#include "common/settings/settings_store.h"
#include "names/number_filter.h"

namespace names {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isEscapable(char c) {
    return c == '"' || c == '\\';
}

// Replaces every placeholder in one pass, so text put in is never searched again.
std::string replacePlaceholders(
    std::string_view argument,
    const std::array<std::pair<std::string_view, std::string>, 3>& replacements) {
    std::string result;
    std::size_t i = 0;
    while (i < argument.size()) {
        bool replaced = false;
        for (const auto& [placeholder, value] : replacements) {
            if (argument.substr(i).starts_with(placeholder)) {
                result += value;
                i += placeholder.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            result += argument[i++];
        }
    }
    return result;
}

}  // namespace

std::vector<std::string> splitArguments(std::string_view commandLine) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < commandLine.size(); ++i) {
        const char c = commandLine[i];
        if (c == '\\' && i + 1 < commandLine.size() && isEscapable(commandLine[i + 1])) {
            current += commandLine[++i];
            inArgument = true;
        } else if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if (isBlank(c) && !quoted) {
            if (inArgument) {
                arguments.push_back(std::move(current));
                current.clear();
                inArgument = false;
            }
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) {
        arguments.push_back(std::move(current));
    }
    return arguments;
}

std::string joinArguments(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) {
        if (!text.empty()) {
            text += ' ';
        }
        text += '"';
        for (const char c : argument) {
            if (isEscapable(c)) {
                text += '\\';
            }
            text += c;
        }
        text += '"';
    }
    return text;
}

std::string buildCallAction(std::string_view commandLine, std::string_view callerNumber,
                            std::string_view callerName, std::string_view calledNumber) {
    const std::array<std::pair<std::string_view, std::string>, 3> replacements{{
        {"&MSN", filterNumber(calledNumber)},
        {"&NR", filterNumber(callerNumber)},
        {"&NA", std::string(callerName)},
    }};
    std::vector<std::string> arguments = splitArguments(commandLine);
    // The program itself is never taken from the call, only its arguments.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        arguments[i] = replacePlaceholders(arguments[i], replacements);
    }
    return joinArguments(arguments);
}

std::string configuredCallAction() {
    return settings::readSetting(platform::ProfileFile::winIni(), settings::winini::kCallAction);
}

}  // namespace names
