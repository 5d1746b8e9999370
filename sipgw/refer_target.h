// The Refer-To of an attended transfer: the consultation call's remote party with the
// Replaces header that lets the transferee take that call over.
#pragma once

#include <string>
#include <string_view>

namespace sipgw {

// The dialog to replace, as the transfer target knows it: its Call-ID, the target's own
// tag (our remote tag) and ours.
struct ReplacedDialog {
    std::string callId;
    std::string targetTag;
    std::string ourTag;
};

// `<targetUri?Replaces=...>` with the dialog escaped as a URI header value.
std::string referTarget(std::string_view targetUri, const ReplacedDialog& dialog);

}  // namespace sipgw
