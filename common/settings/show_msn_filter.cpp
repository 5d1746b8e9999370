// The ShowMSN filter.
#include "common/settings/show_msn_filter.h"

#include <algorithm>

#include "platform/case_fold.h"
#include "platform/text_encoding.h"

namespace settings {

bool showMsnAccepts(std::string_view list, std::string_view number) {
    list = platform::firstCharacters(list, kShowMsnListLimit);
    if (list.empty()) {
        return true;
    }
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        const std::string_view entry =
            platform::firstCharacters(list.substr(start, end - start), kShowMsnEntryLimit);
        if (!entry.empty() && platform::startsWithIgnoringCase(number, entry)) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace settings
