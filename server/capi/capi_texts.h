// German texts for CAPI info and reason codes and for CIP values, as the call log and the
// windows show them.
#pragma once

#include <string_view>

namespace server {

// The text of a CAPI info or reason code; the 0x34xx codes are network cause values.
// Codes without a text give "Code unbekannt".
std::string_view capiInfoText(unsigned code);

// The text of a CIP value (the kind of call); values without a text give "".
std::string_view cipText(unsigned cipValue);

}  // namespace server
