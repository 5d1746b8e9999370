// Record-wise reading and locked whole-file replacement of telbook.dat.
#include "telbook_file.h"

#include "names/number_filter.h"
#include "platform/case_insensitive_path.h"
#include "platform/locked_rewrite.h"
#include "platform/text_file.h"

namespace names {
namespace {

std::size_t wholeRecordCount(const std::string& bytes) {
    return bytes.size() / kTelbookRecordSize;
}

// The index of the first whole record from `first` on that matches, or nothing.
std::optional<std::size_t> indexOf(const std::string& bytes, const TelbookFile::Match& match,
                                   std::size_t first = 0) {
    for (std::size_t i = first; i < wholeRecordCount(bytes); ++i) {
        const std::string_view record =
            std::string_view(bytes).substr(i * kTelbookRecordSize, kTelbookRecordSize);
        if (match(decodeTelbookRecord(record))) {
            return i;
        }
    }
    return std::nullopt;
}

std::string existingOrNewPath(const std::string& path) {
    const std::optional<std::string> existing = platform::resolveExistingPath(path);
    return existing ? *existing : platform::pathForCreation(path);
}

}  // namespace

TelbookFile::TelbookFile(std::string path) : path_(std::move(path)) {}

std::vector<TelbookRecord> TelbookFile::records() const {
    return readRecords().value_or(std::vector<TelbookRecord>());
}

std::optional<std::vector<TelbookRecord>> TelbookFile::readRecords() const {
    std::vector<TelbookRecord> result;
    const std::optional<std::string> bytes = platform::readFileBytes(path_);
    if (!bytes) {
        if (platform::resolveExistingPath(path_)) {
            return std::nullopt;  // there, but not readable (no permission, a directory, …)
        }
        return result;
    }
    for (std::size_t i = 0; i < wholeRecordCount(*bytes); ++i) {
        result.push_back(decodeTelbookRecord(
            std::string_view(*bytes).substr(i * kTelbookRecordSize, kTelbookRecordSize)));
    }
    return result;
}

std::optional<TelbookRecord> TelbookFile::find(const Match& match) const {
    for (TelbookRecord& record : records()) {
        if (match(record)) {
            return std::move(record);
        }
    }
    return std::nullopt;
}

TelbookChange TelbookFile::add(const TelbookRecord& record, const Match& conflict) {
    return change([&](std::string& bytes) {
        if (indexOf(bytes, conflict)) {
            return TelbookChange::Duplicate;
        }
        bytes.insert(wholeRecordCount(bytes) * kTelbookRecordSize, encodeTelbookRecord(record));
        return TelbookChange::Done;
    });
}

TelbookChange TelbookFile::update(const Match& match,
                                  const std::function<void(TelbookRecord&)>& edit) {
    return change([&](std::string& bytes) {
        const std::optional<std::size_t> index = indexOf(bytes, match);
        if (!index) {
            return TelbookChange::NotFound;
        }
        const std::size_t offset = *index * kTelbookRecordSize;
        TelbookRecord record =
            decodeTelbookRecord(std::string_view(bytes).substr(offset, kTelbookRecordSize));
        edit(record);
        bytes.replace(offset, kTelbookRecordSize, encodeTelbookRecord(record));
        return TelbookChange::Done;
    });
}

TelbookChange TelbookFile::replace(const Match& original, const TelbookRecord& replacement,
                                   const Match& conflict) {
    return change([&](std::string& bytes) {
        const std::optional<std::size_t> index = indexOf(bytes, original);
        if (!index) {
            return TelbookChange::NotFound;
        }
        const auto conflictBefore = indexOf(bytes, conflict);
        const auto conflictAfter = indexOf(bytes, conflict, *index + 1);
        if ((conflictBefore && *conflictBefore != *index) || conflictAfter) {
            return TelbookChange::Duplicate;
        }
        bytes.replace(*index * kTelbookRecordSize, kTelbookRecordSize,
                      encodeTelbookRecord(replacement));
        return TelbookChange::Done;
    });
}

TelbookChange TelbookFile::remove(const Match& match) {
    return change([&](std::string& bytes) {
        const std::optional<std::size_t> index = indexOf(bytes, match);
        if (!index) {
            return TelbookChange::NotFound;
        }
        bytes.erase(*index * kTelbookRecordSize, kTelbookRecordSize);
        return TelbookChange::Done;
    });
}

TelbookChange TelbookFile::change(const ByteEdit& edit) {
    TelbookChange outcome = TelbookChange::WriteFailed;
    const bool written =
        platform::rewriteLocked(existingOrNewPath(path_), platform::WhenMissing::Create,
                                [&](std::string_view current) -> std::optional<std::string> {
                                    std::string bytes(current);
                                    outcome = edit(bytes);
                                    if (outcome != TelbookChange::Done) {
                                        return std::nullopt;
                                    }
                                    return bytes;
                                });
    if (!written) {
        return TelbookChange::WriteFailed;
    }
    return outcome;
}

TelbookFile::Match withUserNumber(std::string userNumber) {
    return [userNumber = std::move(userNumber)](const TelbookRecord& record) {
        return !userNumber.empty() && record.userNumber == userNumber;
    };
}

TelbookFile::Match withTelephone(std::string number) {
    return [filtered = filterNumber(number)](const TelbookRecord& record) {
        return !filtered.empty() &&
               (record.telephone == filtered || record.secondTelephone == filtered);
    };
}

}  // namespace names
