// The entries of the selection dialog.
#include "selection_entries.h"

#include "common/settings/settings_vocabulary.h"
#include "names/telbook_file.h"
#include "platform/case_fold.h"

namespace config {
namespace {

bool containsIgnoringCase(std::string_view text, std::string_view part) {
    return platform::foldCase(text).find(platform::foldCase(part)) != std::string::npos;
}

}  // namespace

std::vector<std::string> sectionEntries(const platform::ProfileFile& file,
                                        std::string_view section) {
    const bool boards = platform::equalsIgnoringCase(section, settings::kBoardsSection);
    const std::vector<std::string> keys = file.readKeys(section);
    std::vector<std::string> entries;
    for (const std::string& key : keys) {
        if (containsIgnoringCase(key, "_del") || containsIgnoringCase(key, "_name")) {
            continue;
        }
        entries.push_back(
            boards ? key + "\t" + file.readString(section, settings::boardNameKey(key), "") : key);
    }
    if (keys.empty()) {
        entries.emplace_back("Standard");
    }
    return entries;
}

std::vector<std::string> voiceMailUserEntries(const std::string& telbookPath) {
    std::vector<std::string> entries;
    for (const names::TelbookRecord& record : names::TelbookFile(telbookPath).records()) {
        if (record.isVoiceMailUser()) {
            entries.push_back(record.userNumber + "\t" + record.name);
        }
    }
    return entries;
}

std::string_view chosenPart(std::string_view entry) {
    return entry.substr(0, entry.find('\t'));
}

}  // namespace config
