// Entries of the activity list.
#include "activity_list.h"

#include "platform/text_encoding.h"

namespace server {

// Counts characters, not bytes, plus one for the comma. An entry that would pass
// kActivityListLimit leaves the list unchanged and returns false.
bool addActivity(std::string& activityList, std::string_view code, std::string_view text) {
    const std::size_t entryCharacters =
        platform::characterCount(code) + platform::characterCount(text) + 1;
    if (platform::characterCount(activityList) + entryCharacters > kActivityListLimit) {
        return false;
    }
    activityList += code;
    activityList += text;
    activityList += ',';
    return true;
}

}  // namespace server
