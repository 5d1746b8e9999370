// telbook.dat as a shared file: reading its records and changing one record at a time.
//
// Several programs read and write the file while the others run. Every change takes the
// file's lock, works on the file's current bytes and replaces the file as a whole through a
// temporary file (fsync, rename), so a crash in the middle of a write leaves either the old
// or the new file and never a half-written record. A change touches only the 128 bytes of
// the record it concerns; damaged records elsewhere stay byte for byte as they were. A
// trailing piece shorter than a record (a truncated file) is not read as a record and is
// kept at the end of the file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "names/telbook_record.h"

namespace names {

enum class TelbookChange { Done, NotFound, Duplicate, WriteFailed };

class TelbookFile {
public:
    using Match = std::function<bool(const TelbookRecord&)>;

    explicit TelbookFile(std::string path);

    const std::string& path() const { return path_; }

    // Every whole record in file order; empty when the file is missing.
    std::vector<TelbookRecord> records() const;
    // The same, but nothing when the file is there and cannot be read, so that such a file
    // is never taken for one without records.
    std::optional<std::vector<TelbookRecord>> readRecords() const;

    std::optional<TelbookRecord> find(const Match& match) const;

    // Adds a record after the last whole record, unless a record matching `conflict` exists.
    [[nodiscard]] TelbookChange add(const TelbookRecord& record, const Match& conflict);

    // Replaces the first record that matches with the edited copy of it.
    [[nodiscard]] TelbookChange update(const Match& match,
                                       const std::function<void(TelbookRecord&)>& edit);

    // Replaces the first record that matches `original` with `replacement`, unless another
    // record matches `conflict`.
    [[nodiscard]] TelbookChange replace(const Match& original, const TelbookRecord& replacement,
                                        const Match& conflict);

    // Removes the first record that matches.
    [[nodiscard]] TelbookChange remove(const Match& match);

private:
    using ByteEdit = std::function<TelbookChange(std::string& bytes)>;
    TelbookChange change(const ByteEdit& edit);

    std::string path_;
};

// Matches for the usual lookups.
TelbookFile::Match withUserNumber(std::string userNumber);
// A record one of whose telephone numbers equals the filtered number.
TelbookFile::Match withTelephone(std::string number);

}  // namespace names
