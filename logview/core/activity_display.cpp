// Images and texts of activity entries.
#include "logview/core/activity_display.h"

#include <utility>

#include "platform/case_fold.h"
#include "platform/text_encoding.h"

namespace logview {
namespace {

constexpr std::size_t kUserNameLimit = 30;  // characters

enum Image : int {
    kHeard = 0,
    kRecorded = 1,
    kDeleted = 2,
    kFax = 3,
    kMissing = 4,
    kMailbox = 5,
    kTimeProfile = 6,
    kUserEvent = 7,
    kTransfer = 8,
    kWakeUp = 9,
    kBackup = 10,
    kRoomMonitor = 11,
    kAccount = 12,
};

std::string folderOfKind(std::string_view kind) {
    if (kind == "!") {
        return "CAPI:";
    }
    if (kind == "#") {
        return "../Bretter/";
    }
    if (kind == "$") {
        return "../intern/tv";
    }
    if (kind == "%") {
        return "../Hallo/";
    }
    if (kind == "*") {
        return "../Brett_in/";
    }
    if (kind == "@") {
        return "../Mail/";
    }
    return "../";
}

std::string filePath(const ActivityEntry& entry, std::string_view extension) {
    const bool capi = entry.kind == "!";
    const std::string text = capi ? entry.text : platform::foldCase(entry.text);
    return folderOfKind(entry.kind) + text + std::string(capi ? "" : extension);
}

std::string userEvent(const ActivityEntry& entry, const UserNameLookup& userName) {
    const std::size_t colon = entry.text.find(':');
    const std::string user = entry.text.substr(0, colon);
    const std::string newNumber = colon == std::string::npos ? "" : entry.text.substr(colon + 1);
    const std::optional<std::string> name = userName(user);
    std::string text = user + " " +
                       std::string(platform::firstCharacters(
                           name && !name->empty() ? *name : "unbekannt", kUserNameLimit));
    if (entry.kind == "#") {
        return text + " Info abgehört";
    }
    if (entry.kind == "%") {
        return text + " neue Nummer " + newNumber;
    }
    if (entry.kind == "+") {
        return text + " angemeldet";
    }
    if (entry.kind == "-") {
        return text + " abgemeldet";
    }
    if (entry.kind == ">") {
        return text + " wird angewählt";
    }
    if (entry.kind == "_") {
        return text + " identifiziert";
    }
    return text;
}

std::optional<ActivityRow> shownRow(const ActivityEntry& entry, const UserNameLookup& userName) {
    const std::string& type = entry.type;
    if (type == "?") {
        return ActivityRow{kHeard, filePath(entry, ".pcm"), {}};
    }
    if (type == "+") {
        return ActivityRow{kRecorded, filePath(entry, ".pcm"), {}};
    }
    if (type == "-") {
        return ActivityRow{kDeleted, filePath(entry, ".pcm"), {}};
    }
    if (type == "*") {
        return ActivityRow{kFax, filePath(entry, ".tif"), {}};
    }
    if (type == "!") {
        return ActivityRow{kMissing, filePath(entry, ".pcm"), {}};
    }
    if (type == "@") {
        return ActivityRow{kMailbox, entry.text, {}};
    }
    if (type == "&") {
        return ActivityRow{kTimeProfile, entry.text, {}};
    }
    if (type == "%") {
        return ActivityRow{kUserEvent, userEvent(entry, userName), {}};
    }
    if (type == ">") {
        return ActivityRow{kTransfer, entry.text, {}};
    }
    if (type == "§") {
        return ActivityRow{kWakeUp, "Wecker " + entry.text, {}};
    }
    if (type == "=") {
        return ActivityRow{kBackup, "../" + entry.text + ".bak", {}};
    }
    if (type == "<") {
        return ActivityRow{kRoomMonitor, "Raumüberwachung/Mikrofon", {}};
    }
    if (type == "$") {
        return ActivityRow{kAccount, "Konto: " + entry.text, {}};
    }
    return std::nullopt;
}

}  // namespace

std::optional<ActivityRow> activityRow(const ActivityEntry& entry, const UserNameLookup& userName) {
    std::optional<ActivityRow> row = shownRow(entry, userName);
    if (row) {
        row->entryText = entry.text;
    }
    return row;
}

std::optional<std::size_t> preferredActivityRow(const std::vector<ActivityRow>& rows,
                                                std::string_view line) {
    if (rows.empty()) {
        return std::nullopt;
    }
    if (line.find("+@rec") != std::string_view::npos) {
        for (std::size_t index = 0; index < rows.size(); ++index) {
            if (rows[index].entryText.starts_with("rec")) {
                return index;
            }
        }
    }
    return 0;
}

}  // namespace logview
