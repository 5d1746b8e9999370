// Loading, change detection and the number search of the phone book.
#include "phone_book.h"

#include <optional>

#include "names/number_filter.h"
#include "names/telbook_file.h"
#include "platform/file_attributes.h"

namespace names {
namespace {

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string_view withoutPrefix(std::string_view number, std::string_view prefix) {
    if (!prefix.empty() && number.size() > prefix.size() && number.starts_with(prefix)) {
        return number.substr(prefix.size());
    }
    return number;
}

bool isDoubtfulMatch(std::string_view number, std::string_view entry,
                     std::string_view outsideLinePrefix) {
    if (withoutPrefix(number, outsideLinePrefix) == entry ||
        number == withoutPrefix(entry, outsideLinePrefix)) {
        return true;
    }
    const std::string_view shorter = number.size() < entry.size() ? number : entry;
    const std::string_view longer = number.size() < entry.size() ? entry : number;
    return shorter.size() >= PhoneBook::kMinimumTrailingDigits && endsWith(longer, shorter);
}

template <typename Predicate>
std::optional<std::string> firstNameWhere(const std::vector<TelbookRecord>& entries,
                                          Predicate matches) {
    for (const TelbookRecord& entry : entries) {
        for (const std::string* telephone : {&entry.telephone, &entry.secondTelephone}) {
            if (!telephone->empty() && matches(*telephone)) {
                return entry.name;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

FileStamp stampOf(const std::string& path) {
    const std::optional<platform::FileStatus> status =
        platform::fileStatus(path, platform::PathLookup::IgnoringCase);
    if (!status) {
        return {};
    }
    return {
        true, status->identity.device, status->identity.inode,
        static_cast<std::int64_t>(status->size),
        static_cast<std::int64_t>(status->modified.tv_sec) * 1000000000 + status->modified.tv_nsec};
}

PhoneBook::PhoneBook(std::string path)
    : path_(std::move(path)), stamp_(stampOf(path_)), entries_(TelbookFile(path_).records()) {}

bool PhoneBook::reloadIfChanged() {
    const FileStamp current = stampOf(path_);
    if (current == stamp_) {
        return false;
    }
    stamp_ = current;
    entries_ = TelbookFile(path_).records();
    return true;
}

SearchResult PhoneBook::search(std::string_view number, DoubtfulMatches doubtful,
                               std::string_view outsideLinePrefix) const {
    const std::string filtered = filterNumber(number);
    if (filtered.empty()) {
        return {};
    }
    if (auto name =
            firstNameWhere(entries_, [&](std::string_view entry) { return entry == filtered; })) {
        return {SearchMatch::Found, *name};
    }
    if (doubtful == DoubtfulMatches::Accepted) {
        if (auto name = firstNameWhere(entries_, [&](std::string_view entry) {
                return isDoubtfulMatch(filtered, entry, outsideLinePrefix);
            })) {
            return {SearchMatch::Doubtful, *name};
        }
    }
    return {};
}

}  // namespace names
