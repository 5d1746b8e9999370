// The Refer-To of an attended transfer names the consultation call to replace.
#include "sipgw/refer_target.h"

#include <gtest/gtest.h>

namespace sipgw {
namespace {

TEST(ReferTargetTest, ReplacesNamesTheDialogAsTheTargetSeesItEscaped) {
    EXPECT_EQ(referTarget("sip:0171555@192.0.2.7:5070;transport=udp",
                          {"a84b4c76e66710@pc33.example.com", "314159", "8675309"}),
              "<sip:0171555@192.0.2.7:5070;transport=udp?Replaces="
              "a84b4c76e66710%40pc33.example.com%3Bto-tag%3D314159%3Bfrom-tag%3D8675309>");
}

}  // namespace
}  // namespace sipgw
