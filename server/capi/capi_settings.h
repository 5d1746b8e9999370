// The CAPI registration parameters of the settings value "CAPI"/"CAPI", read by position.
//
//   "7,1,1,0,2048,2"
//    | | | | |    '-- outgoing CIP mask, one digit (the lowest bit set gives the CIP value)
//    | | | | '------- maxBDataLen, decimal, up to the next comma (1 … 2048)
//    | | | '--------- B3 protocol, one digit
//    | | '----------- B2 protocol, one digit
//    | '------------- B1 protocol, one digit
//    '--------------- maxBDataBlocks, one digit (1 … 7: the send ring has seven slots)
#pragma once

#include <string>
#include <string_view>

namespace server {

struct CapiSettings {
    int maxBDataBlocks = 7;
    int b1Protocol = 1;      // 64 kbit/s bit-transparent
    int b2Protocol = 1;      // transparent
    int b3Protocol = 0;      // transparent
    int maxBDataLen = 2048;  // bytes per block
    int outgoingCipMask = 2;

    // The CIP value of outgoing calls: the number of the lowest bit set in the mask (mask 2
    // gives CIP 1, speech; mask 0 gives CIP 0).
    int outgoingCip() const;

    bool operator==(const CapiSettings&) const = default;
};

struct DecodedCapiSettings {
    CapiSettings settings;
    // Empty when every field could be read; otherwise the status text that names the
    // fields for which the defaults are used.
    std::string problem;
};

inline constexpr int kMaximumBDataBlocks = 7;
// The receive path, the tone buffer and listen-in are sized for blocks of this many bytes;
// a larger block would be cut, so a larger maxBDataLen is refused.
inline constexpr int kMaximumBDataLen = 2048;

DecodedCapiSettings decodeCapiSettings(std::string_view value);

}  // namespace server
