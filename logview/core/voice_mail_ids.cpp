// The workstation's user numbers.
#include "logview/core/voice_mail_ids.h"

#include "names/number_filter.h"

namespace logview {
namespace {

constexpr std::size_t kUserNumberLength = 5;

}  // namespace

std::vector<std::string> parseVoiceMailIds(std::string_view setting) {
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start <= setting.size()) {
        const std::size_t end = std::min(setting.find(';', start), setting.size());
        const std::string_view entry = setting.substr(start, end - start);
        if (!entry.empty() && names::isDigits(entry)) {
            const std::size_t padding =
                entry.size() < kUserNumberLength ? kUserNumberLength - entry.size() : 0;
            ids.push_back(std::string(padding, '0') + std::string(entry));
        }
        start = end + 1;
    }
    return ids;
}

bool beginsWithVoiceMailId(std::string_view text, const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        if (text.starts_with(id)) {
            return true;
        }
    }
    return false;
}

}  // namespace logview
