// Refer-To with Replaces for an attended transfer.
#include "sipgw/refer_target.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace sipgw {

namespace {

// A URI header value keeps the unreserved characters; everything else is escaped.
std::string escaped(std::string_view value) {
    std::string result;
    for (const char symbol : value) {
        const auto byte = static_cast<unsigned char>(symbol);
        if (std::isalnum(byte) != 0 || std::strchr("-_.!~*'()", symbol) != nullptr) {
            result.push_back(symbol);
        } else {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", byte);
            result += code;
        }
    }
    return result;
}

}  // namespace

std::string referTarget(std::string_view targetUri, const ReplacedDialog& dialog) {
    // The receiver of the INVITE with Replaces is the target: its tag is the to-tag.
    const std::string replaces =
        dialog.callId + ";to-tag=" + dialog.targetTag + ";from-tag=" + dialog.ourTag;
    return "<" + std::string(targetUri) + "?Replaces=" + escaped(replaces) + ">";
}

}  // namespace sipgw
