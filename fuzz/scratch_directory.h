// One temporary directory for all inputs of a fuzz target that reads files; removed when
// the target ends.
#pragma once

#include <string>
#include <string_view>

#include "tests/support/temporary_directory.h"

namespace fuzzing {

inline const testing_support::TemporaryDirectory& scratchDirectory() {
    static const testing_support::TemporaryDirectory directory;
    return directory;
}

// Writes the bytes as the file `name` of the scratch directory; returns its path.
inline std::string scratchFile(const std::string& name, std::string_view bytes) {
    scratchDirectory().write(name, std::string(bytes));
    return scratchDirectory().file(name);
}

}  // namespace fuzzing
