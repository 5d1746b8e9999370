#include "file_name_part.h"

namespace platform {

bool isSafeFileNamePart(std::string_view text) {
    return !text.empty() && text.find('/') == std::string_view::npos &&
           text.find('\\') == std::string_view::npos && text.find("..") == std::string_view::npos;
}

}  // namespace platform
