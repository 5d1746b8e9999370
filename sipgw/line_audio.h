// The audio of the B channel and of RTP: both G.711 A-law, but CAPI delivers each byte
// with its bit order reversed (the first bit on the ISDN line is bit 0), while RTP
// carries the standard order. The gateway turns one into the other byte by byte.
#pragma once

#include <string>
#include <string_view>

namespace sipgw {

// Line bytes to RTP payload and back; the mapping is its own inverse.
std::string lineToWire(std::string_view line);
std::string wireToLine(std::string_view wire);

}  // namespace sipgw
