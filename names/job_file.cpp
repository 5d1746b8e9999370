// Locked appends and rewrites of job lists.
#include "job_file.h"

#include <algorithm>
#include <optional>

#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"
#include "platform/locked_rewrite.h"
#include "platform/text_file.h"

namespace names {
namespace {

std::string singleLine(std::string_view text) {
    std::string line(text);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

std::vector<std::string> linesOf(std::string_view content) {
    std::vector<std::string> lines;
    for (const std::string_view line : platform::splitLines(content)) {
        lines.emplace_back(line);
    }
    return lines;
}

std::string contentOf(const std::vector<std::string>& lines) {
    std::string content;
    for (const std::string& line : lines) {
        content += line + "\r\n";
    }
    return content;
}

std::string existingOrNewPath(const std::string& path) {
    const std::optional<std::string> existing = platform::resolveExistingPath(path);
    return existing ? *existing : platform::pathForCreation(path);
}

}  // namespace

JobFile::JobFile(std::string path) : path_(std::move(path)) {}

std::vector<std::string> JobFile::lines() const {
    const std::optional<std::string> content = platform::readFileBytes(path_);
    return content ? linesOf(*content) : std::vector<std::string>();
}

bool JobFile::append(std::string_view line) {
    const std::string target = existingOrNewPath(path_);
    const bool written =
        platform::rewriteLocked(target, platform::WhenMissing::Create,
                                [&](std::string_view current) -> std::optional<std::string> {
                                    std::string content(current);
                                    if (!content.empty() && content.back() != '\n') {
                                        content += "\r\n";
                                    }
                                    return content + singleLine(line) + "\r\n";
                                });
    return written && platform::setArchiveAttribute(target);
}

bool JobFile::edit(const std::function<bool(std::vector<std::string>& lines)>& edit) {
    return platform::rewriteLocked(existingOrNewPath(path_), platform::WhenMissing::Create,
                                   [&](std::string_view current) -> std::optional<std::string> {
                                       std::vector<std::string> lines = linesOf(current);
                                       if (!edit(lines)) {
                                           return std::nullopt;
                                       }
                                       return contentOf(lines);
                                   });
}

bool JobFile::removeWhenFinished() {
    const std::optional<std::string> existing = platform::resolveExistingPath(path_);
    if (!existing) {
        return true;
    }
    return platform::removeLockedIf(*existing, [](std::string_view current) {
        for (const std::string& line : linesOf(current)) {
            const std::string attempts = line.substr(0, std::min(line.find(','), line.size()));
            if (!attempts.empty() &&
                std::all_of(attempts.begin(), attempts.end(),
                            [](char c) { return c >= '0' && c <= '9'; }) &&
                attempts.find_first_not_of('0') != std::string::npos) {
                return false;
            }
        }
        return true;
    });
}

std::vector<std::string> splitFields(std::string_view line, std::size_t maximumFields) {
    std::vector<std::string> fields;
    while (true) {
        const std::size_t comma = line.find(',');
        if (comma == line.npos || (maximumFields != 0 && fields.size() + 1 == maximumFields)) {
            fields.emplace_back(line);
            return fields;
        }
        fields.emplace_back(line.substr(0, comma));
        line.remove_prefix(comma + 1);
    }
}

std::string fieldText(std::string_view text) {
    std::string field = singleLine(text);
    std::replace(field.begin(), field.end(), ',', ' ');
    return field;
}

}  // namespace names
