// LCR.INI as the LCR dialogs read and write it.
#include "lcr_file.h"

#include <algorithm>

#include "common/settings/settings_vocabulary.h"
#include "platform/case_fold.h"

namespace config {
namespace {

// Keys of "Ortsgespraeche" that are no area codes begin with this letter ("Provider").
bool isLocalAreaCode(std::string_view key) {
    return key.empty() || (key.front() != 'P' && key.front() != 'p');
}

}  // namespace

LcrFile::LcrFile(const std::string& programDirectory)
    : file_(programDirectory + std::string(settings::kLcrFileName)) {}

std::vector<LcrEntry> LcrFile::entries(std::string_view section) const {
    std::vector<LcrEntry> found;
    for (std::string& key : file_.readKeys(section)) {
        std::string value = file_.readString(section, key, "");
        found.push_back({std::move(key), std::move(value)});
    }
    return found;
}

std::vector<std::string> LcrFile::tables() const {
    return file_.readKeys(settings::kLcrTablesSection);
}

bool LcrFile::isListed(std::string_view table) const {
    return std::ranges::any_of(tables(), [&](const std::string& listed) {
        return platform::equalsIgnoringCase(listed, table);
    });
}

bool LcrFile::listTable(std::string_view table) const {
    return file_.writeString(settings::kLcrTablesSection, table, settings::kLcrTableListed);
}

bool LcrFile::deleteTable(std::string_view table) const {
    return file_.deleteSection(settings::lcrTableSection(table)) &&
           file_.deleteKey(settings::kLcrTablesSection, table);
}

bool LcrFile::discardTableEntries(std::string_view table) const {
    return file_.deleteSection(settings::lcrTableSection(table));
}

bool LcrFile::copyTable(std::string_view from, std::string_view to) const {
    const std::string target = settings::lcrTableSection(to);
    return std::ranges::all_of(tableEntries(from), [&](const LcrEntry& entry) {
        return file_.writeString(target, entry.key, entry.value);
    });
}

std::vector<LcrEntry> LcrFile::tableEntries(std::string_view table) const {
    return entries(settings::lcrTableSection(table));
}

bool LcrFile::setTableEntry(std::string_view table, std::string_view areaCode,
                            std::string_view providerNumber) const {
    return file_.writeString(settings::lcrTableSection(table), areaCode, providerNumber);
}

bool LcrFile::deleteTableEntry(std::string_view table, std::string_view areaCode) const {
    return file_.deleteKey(settings::lcrTableSection(table), areaCode);
}

std::vector<LcrEntry> LcrFile::localAreaCodes() const {
    std::vector<LcrEntry> codes = entries(settings::kLcrLocalCallsSection);
    std::erase_if(codes, [](const LcrEntry& entry) { return !isLocalAreaCode(entry.key); });
    return codes;
}

bool LcrFile::addLocalAreaCode(std::string_view areaCode, std::string_view place) const {
    return file_.writeString(settings::kLcrLocalCallsSection, areaCode, place);
}

bool LcrFile::deleteLocalAreaCode(std::string_view areaCode) const {
    return file_.deleteKey(settings::kLcrLocalCallsSection, areaCode);
}

std::string LcrFile::localCallProvider() const {
    return file_.readString(settings::kLcrLocalCallsSection, settings::kLcrLocalProviderKey, "");
}

bool LcrFile::setLocalCallProvider(std::string_view providerNumber) const {
    return file_.writeString(settings::kLcrLocalCallsSection, settings::kLcrLocalProviderKey,
                             providerNumber);
}

}  // namespace config
