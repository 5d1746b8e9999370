// Listing, reading and changing message files.
#include "common/messages/message_files.h"

#include <unistd.h>

#include <cstdio>

#include "names/file_helpers.h"
#include "names/number_filter.h"
#include "pcmconv/pcm_file_header.h"
#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"

namespace messages {

std::optional<MessageFile> messageFile(const std::string& path) {
    const std::optional<std::string> existing = platform::resolveExistingPath(path);
    if (!existing) {
        return std::nullopt;
    }
    const std::optional<platform::FileStatus> status = platform::fileStatus(*existing);
    if (!status || status->kind != platform::FileKind::Regular) {
        return std::nullopt;
    }
    return MessageFile{names::fileName(*existing), *existing, status->modified.tv_sec, status->size,
                       status->archive};
}

std::vector<MessageFile> listMessageFiles(const std::string& directory, std::string_view prefix) {
    std::vector<MessageFile> files;
    for (const std::string& path :
         platform::listMatching(directory + std::string(prefix) + "*.pcm")) {
        if (std::optional<MessageFile> file = messageFile(path)) {
            files.push_back(std::move(*file));
        }
    }
    return files;
}

std::string messageSender(const std::string& path) {
    const std::optional<std::string> sender = pcmconv::readPcmFileSender(path);
    // The sender becomes part of file names (its name recording, a reply's message file):
    // a header written by anything but this system names nobody.
    return sender && names::isDigits(*sender) ? *sender : std::string();
}

bool markMessageHeard(const std::string& path) {
    const std::optional<std::string> existing = platform::resolveExistingPath(path);
    return existing && platform::clearArchiveAttribute(*existing);
}

bool deleteMessageFile(const std::string& path) {
    const std::optional<std::string> existing = platform::resolveExistingPath(path);
    return existing && unlink(existing->c_str()) == 0;
}

bool renameMessageFile(const std::string& from, const std::string& to) {
    const std::optional<std::string> source = platform::resolveExistingPath(from);
    if (!source) {
        return false;
    }
    // A target that exists in another case is replaced under its own spelling, so that no
    // two names of one message remain.
    const std::string target =
        platform::resolveExistingPath(to).value_or(platform::pathForCreation(to));
    return std::rename(source->c_str(), target.c_str()) == 0;
}

}  // namespace messages
