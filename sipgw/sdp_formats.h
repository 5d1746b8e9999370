// The audio formats of the gateway's SDP: what it offers and answers (G.711 A-law with the
// static payload type 8, and RFC 4733 telephone events), and whether the other side's SDP
// carries A-law.
#pragma once

#include <cstdint>

struct sdp_media;

namespace sipgw {

inline constexpr std::uint8_t kAlawPayloadType = 8;
inline constexpr std::uint32_t kSdpSampleRate = 8000;

// Adds A-law and telephone events to our side of `media`; false when libre cannot.
bool addOurFormats(sdp_media* media);

// True when the other side's SDP (decoded into `media`) has a port and payload type 8 as
// A-law: named PCMA/8000 by its rtpmap, or without an rtpmap, as a static type may be.
bool remoteTakesAlaw(const sdp_media* media);

}  // namespace sipgw
