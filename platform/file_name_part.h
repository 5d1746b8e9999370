// Text from outside (a caller's number, typed digits) that becomes part of a file name must
// not lead out of the directory it is meant for.
#pragma once

#include <string_view>

namespace platform {

// May the text become part of a file name? Not when empty or when it holds a path
// separator or "..".
bool isSafeFileNamePart(std::string_view text);

}  // namespace platform
