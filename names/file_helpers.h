// File helpers the programs share: existence with wildcards, copies, new unused names,
// directories, name parts and the code page of LAN messages.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace names {

// A path as the system's files write it, with '\' between its components, as job lines
// hold them ("MAIL\00042*.pcm"), with '/' instead.
std::string localPath(std::string_view path);

// Does a file exist? The last component may hold '*' and '?'; names match without regard
// to case. A '\' counts as '/' (localPath).
bool existFile(std::string_view pathPattern);

enum class CopyMode { Overwrite, KeepExisting };

// Copies a file through a temporary file beside the target, so the target is never seen
// half-written; the copy gets the archive attribute. False when the source is missing, the
// target exists and must be kept, or the copy fails.
[[nodiscard]] bool copyFile(const std::string& target, const std::string& source, CopyMode mode);

// The full path of a file in `directory` that does not exist yet (names compared without
// regard to case), named prefix +
// a number from 1 on, with leading zeros to make the name at least eight characters long
// where the prefix leaves room, + "." + extension. Nothing when no number is free.
std::optional<std::string> findNewName(const std::string& directory, std::string_view prefix,
                                       std::string_view extension);

// The full path of a new message file for a user, named: the long (five-digit) user
// number, whatever the number length callers type, so that every message of a user begins
// with it; the channel as one character ('1' + channel), a two-digit number from 00 on,
// ".pcm" ("00012100.pcm" for user "12"); when all hundred are taken, the number grows
// beyond two digits. Nothing for a user number that is not one to five digits.
std::optional<std::string> findNewVoiceMailFile(int channel, const std::string& directory,
                                                std::string_view userNumber);

enum class DirectoryCreation { Create, TestOnly };

// Does the directory exist (after creating it with its parents when asked)?
bool directoryTest(std::string_view path, DirectoryCreation creation);

// The file-name part of a path ("/a/b/x.pcm" → "x.pcm").
std::string fileName(std::string_view path);
// The file name without its extension ("/a/b/x.pcm" → "x").
std::string fileNameBody(std::string_view path);

// A LAN message's text in the code page the workstations show, the IBM PC (OEM) code page
// 850: from the system's text, UTF-8 or, from older files, Windows-1252. A character that
// code page lacks becomes '?'. The result has one byte per character.
std::string ansiToIbm(std::string_view text);

}  // namespace names
