// Entries of the activity list.
#include "activity_list.h"

namespace server {

bool addActivity(std::string& activityList, char code1, char code2, std::string_view text) {
    // Two code characters, the text and the closing comma; for example text "abc" needs 6, so a
    // list already at 25995 characters refuses it.
    const std::size_t entryLength = 2 + text.size() + 1;
    if (activityList.size() + entryLength > kActivityListLimit) {
        return false;
    }
    activityList += code1;
    activityList += code2;
    activityList += text;
    activityList += ',';
    return true;
}

}  // namespace server
