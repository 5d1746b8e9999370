// The gateway's SDP formats on libre's SDP.
#include "sipgw/sdp_formats.h"

#include <re.h>
#include <strings.h>

namespace sipgw {

namespace {

constexpr const char* kAlawId = "8";
constexpr const char* kEventPayloadType = "101";

}  // namespace

bool addOurFormats(sdp_media* media) {
    return sdp_format_add(nullptr, media, false, kAlawId, "PCMA", kSdpSampleRate, 1, nullptr,
                          nullptr, nullptr, false, nullptr) == 0 &&
           sdp_format_add(nullptr, media, false, kEventPayloadType, "telephone-event",
                          kSdpSampleRate, 1, nullptr, nullptr, nullptr, false, "0-15") == 0;
}

bool remoteTakesAlaw(const sdp_media* media) {
    if (media == nullptr || sdp_media_rport(media) == 0) {
        return false;
    }
    // A static payload type needs no rtpmap; one that names it must name A-law at 8000 Hz.
    const sdp_format* format =
        sdp_media_format(media, false, nullptr, kAlawPayloadType, nullptr, -1, -1);
    if (format == nullptr) {
        return false;
    }
    return format->name == nullptr ||
           (::strcasecmp(format->name, "PCMA") == 0 && format->srate == kSdpSampleRate);
}

}  // namespace sipgw
