// The phone book as the programs hold it in memory: loaded from telbook.dat, searched by
// number, and loaded again when another program changed the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "names/telbook_record.h"

namespace names {

// How sure a search is. The values are those the programs receive from the search.
enum class SearchMatch { None = 0, Doubtful = 1, Found = 2 };

enum class DoubtfulMatches { Refused, Accepted };

struct SearchResult {
    SearchMatch match = SearchMatch::None;
    std::string name;  // the entry's name; empty without a match
};

// What tells one state of the file from another without reading it.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const std::string& path);

class PhoneBook {
public:
    explicit PhoneBook(std::string path);

    // Reads the file when it changed since the last read; true when it did.
    bool reloadIfChanged();

    // The entry for a number. A number equal to an entry's number is found (2). With doubtful
    // matches accepted, a number that equals an entry only once the outside-line prefix is
    // removed from one of the two, or whose last digits (at least kMinimumTrailingDigits)
    // are the whole of the other, is doubtful (1). Exact matches win over doubtful ones;
    // among equals the first entry in the file wins.
    SearchResult search(std::string_view number, DoubtfulMatches doubtful,
                        std::string_view outsideLinePrefix) const;

    const std::vector<TelbookRecord>& entries() const { return entries_; }

    static constexpr std::size_t kMinimumTrailingDigits = 6;

private:
    std::string path_;
    FileStamp stamp_;
    std::vector<TelbookRecord> entries_;
};

}  // namespace names
