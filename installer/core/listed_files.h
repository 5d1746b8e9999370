// Creating files and directories so that the install list names each one that is new.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "install_list.h"

namespace installer {

// Creates a directory and its missing parents; each missing one is listed before it is
// made. True when the directory exists afterwards.
[[nodiscard]] bool makeListedDirectory(const std::string& directory, const InstallList& list);

enum class WriteOutcome { Written, NotCreated, WriteFailed };

// Writes a whole file with the given permission bits, listing it first when it is new.
// NotCreated: the file could not be opened for writing (nothing changed); WriteFailed: it
// was opened but not written completely, and has been deleted. The path is taken as it
// exists in any case.
[[nodiscard]] WriteOutcome writeListedFile(const std::string& path, std::string_view bytes,
                                           mode_t permissions, const InstallList& list);

}  // namespace installer
