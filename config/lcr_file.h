// LcrFile: LCR.INI of the program directory as the LCR dialogs change it — the tables with
// their area codes and providers, the local area codes and the local-call provider. The
// periods of the day types are period lists (period_list.h) of the sections "Werktage" and
// "Wochenende". Every change is written at once; functions that write return false when the
// file could not be written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_file.h"

namespace config {

// A key of LCR.INI with its value: a table's area code and provider number, or a local area
// code and its place name.
struct LcrEntry {
    std::string key;
    std::string value;
};

class LcrFile {
public:
    explicit LcrFile(const std::string& programDirectory);

    const platform::ProfileFile& file() const { return file_; }

    // The tables of "LCR-Tabellen" in file order.
    std::vector<std::string> tables() const;
    bool isListed(std::string_view table) const;
    [[nodiscard]] bool listTable(std::string_view table) const;
    // Removes the table's entry from the list and its section.
    [[nodiscard]] bool deleteTable(std::string_view table) const;
    // Removes the table's section only (a new table that was not confirmed).
    [[nodiscard]] bool discardTableEntries(std::string_view table) const;
    // Copies every entry of `from` into `to`, replacing the values of keys both have.
    [[nodiscard]] bool copyTable(std::string_view from, std::string_view to) const;

    // A table's area codes with their provider numbers, in file order.
    std::vector<LcrEntry> tableEntries(std::string_view table) const;
    [[nodiscard]] bool setTableEntry(std::string_view table, std::string_view areaCode,
                                     std::string_view providerNumber) const;
    [[nodiscard]] bool deleteTableEntry(std::string_view table, std::string_view areaCode) const;

    // The local area codes with their place names; keys beginning with 'P' (the provider
    // key among them) are not area codes and are left out.
    std::vector<LcrEntry> localAreaCodes() const;
    [[nodiscard]] bool addLocalAreaCode(std::string_view areaCode, std::string_view place) const;
    [[nodiscard]] bool deleteLocalAreaCode(std::string_view areaCode) const;

    // The provider number for local calls; empty for the standard provider.
    std::string localCallProvider() const;
    [[nodiscard]] bool setLocalCallProvider(std::string_view providerNumber) const;

private:
    std::vector<LcrEntry> entries(std::string_view section) const;

    platform::ProfileFile file_;
};

}  // namespace config
