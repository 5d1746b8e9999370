// Profile strings: reading and writing INI-style settings files.
//
// The semantics are those of the Windows profile functions, which every program of the
// system relies on:
//   - section and key names compare without regard to case;
//   - a missing key, section or file gives the caller's default;
//   - a value is cut to the caller's buffer size minus one character;
//   - the key list of a section comes in file order, each name once;
//   - writing replaces a value in place, or appends the key at the end of its section, the
//     section at the end of the file, and creates the file when it is missing;
//   - every call is a whole-file operation; nothing is cached.
// Lines that are neither sections nor keys (comments, blank lines, junk) survive a write.
// When a key appears twice, the first one wins.
//
// A write takes an exclusive flock on the file, reads it, writes a temporary file in the
// same directory, fsyncs it and renames it over the original: a reader never sees half a
// file and two writers never lose each other's keys. Written lines end in CR LF.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The buffer sizes the programs usually read with.
inline constexpr std::size_t kProfileValueBufferSize = 260;
inline constexpr std::size_t kProfileKeyListBufferSize = 20000;

class ProfileFile {
public:
    explicit ProfileFile(std::string path);

    // The user profile (win.ini); its directory is created on the first write.
    static ProfileFile winIni();

    const std::string& path() const { return path_; }

    // The value of a key, or nothing when the key, its section or the file is missing.
    std::optional<std::string> lookup(std::string_view section, std::string_view key) const;

    // The value cut to bufferSize - 1 characters, or the default (cut the same way).
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue,
                           std::size_t bufferSize = kProfileValueBufferSize) const;

    // The leading decimal number of the value; the default when the key is missing or
    // empty, 0 when the value does not begin with a number.
    int readInt(std::string_view section, std::string_view key, int defaultValue) const;

    // The key names of a section in file order. As with a caller's buffer of bufferSize
    // bytes holding zero-terminated names and a final empty name, the list ends where the
    // buffer would be full, the last name cut. Empty when the section is missing or empty.
    std::vector<std::string> readKeys(std::string_view section,
                                      std::size_t bufferSize = kProfileKeyListBufferSize) const;

    // Writes a value. Fails without touching the file when it cannot be written, or when
    // a name or value would break the file's lines (a line break, '=' or a leading '[' or
    // ';' in a key, ']' in a section name).
    [[nodiscard]] bool writeString(std::string_view section, std::string_view key,
                                   std::string_view value) const;
    [[nodiscard]] bool deleteKey(std::string_view section, std::string_view key) const;
    [[nodiscard]] bool deleteSection(std::string_view section) const;

private:
    ProfileFile(std::string path, bool createsDirectory);

    std::string path_;
    bool createsDirectory_ = false;
};

// Flushing the profile cache: there is no cache, every write is on disk when it returns.
void flushProfileCache();

}  // namespace platform
