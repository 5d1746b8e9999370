// The four-byte port requests between the watchdog daemon and its clients.
#include "platform/port_protocol.h"

#include <gtest/gtest.h>

namespace {

TEST(PortProtocol, RequestsGoThereAndBack) {
    for (const platform::PortRequest& request :
         {platform::PortRequest{platform::PortAccess::Read, 0x063E, 0},
          platform::PortRequest{platform::PortAccess::Write, 0xFFFE, 0x83}}) {
        EXPECT_EQ(platform::decodePortRequest(platform::encodePortRequest(request)), request);
    }
    EXPECT_EQ(platform::encodePortRequest({platform::PortAccess::Write, 0x063F, 0x83}),
              (platform::PortRequestBytes{'W', 0x3F, 0x06, 0x83}));
}

TEST(PortProtocol, UnknownAccessIsNoRequest) {
    EXPECT_EQ(platform::decodePortRequest({'X', 0x3E, 0x06, 0}), std::nullopt);
    EXPECT_EQ(platform::decodePortRequest({0, 0x3E, 0x06, 0}), std::nullopt);
}

}  // namespace
