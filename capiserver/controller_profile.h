// What a remote CAPI server tells the rcapi module about its controllers: their number,
// B channels, options, version texts and the largest data block it accepts.
#pragma once

#include <cstdint>
#include <string>

namespace capiserver {

struct ControllerProfile {
    int controllers = 1;
    int bChannels = 2;                          // per controller
    std::uint32_t globalOptions = 0x08 | 0x10;  // DTMF and supplementary services
    std::uint32_t capiMajor = 2;
    std::uint32_t capiMinor = 0;
    std::uint32_t manufacturerMajor = 0x31;
    std::uint32_t manufacturerMinor = 0x02;
    std::string manufacturer;
    std::string serialNumber;  // at most 7 characters reach the client
    // REGISTER is refused when the application asks for larger blocks.
    int maxBlockSize = 2048;
};

}  // namespace capiserver
