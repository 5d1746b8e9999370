// NetBIOS names and the BROADCAST DATAGRAM byte for byte as RFC 1002 lays them out.
#include "platform/netbios_datagram.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"

namespace {

using namespace std::string_literals;

std::string repeated(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += part;
    }
    return text;
}

// A first-level encoded name: the length byte 32, the 32 letters and the empty scope.
std::string encodedName(const std::string& letters) {
    return "\x20"s + letters + "\0"s;
}

std::string encodedText(const platform::NetbiosName& name) {
    const platform::EncodedNetbiosName encoded = platform::encodeFirstLevelName(name);
    return std::string(encoded.begin(), encoded.end());
}

struct NameCase {
    const char* name;
    const char* text;
    std::uint8_t suffix;
    std::string letters;
};

const NameCase kNameCases[] = {
    // The example of RFC 1001 section 14.1: "FRED" padded with blanks to 16 bytes.
    {"rfc_example", "FRED", 0x20, "EGFCEFEE" + repeated("CA", 12)},
    {"lower_case_in_capitals", "pc1", 0x00, "FAEDDB" + repeated("CA", 12) + "AA"},
    {"cut_to_fifteen", "abcdefghijklmnopq", 0x1D,
     "EBECEDEEEFEGEHEIEJEKELEMENEOEP"
     "BN"},
    {"empty", "", 0x00, repeated("CA", 15) + "AA"},
};

class NetbiosNameEncoding : public testing::TestWithParam<NameCase> {};

TEST_P(NetbiosNameEncoding, FirstLevelEncodingWithEmptyScope) {
    EXPECT_EQ(encodedText(platform::netbiosName(GetParam().text, GetParam().suffix)),
              encodedName(GetParam().letters));
}

INSTANTIATE_TEST_SUITE_P(Cases, NetbiosNameEncoding, testing::ValuesIn(kNameCases),
                         testing_support::caseName<NameCase>);

TEST(NetbiosName, BroadcastNameIsAStarPaddedWithBlanks) {
    EXPECT_EQ(encodedText(platform::broadcastNetbiosName()),
              encodedName("CK" + repeated("CA", 15)));
}

struct FieldCase {
    const char* name;
    std::size_t offset;
    std::string bytes;
};

// "sAPC1:Hallo" broadcast by 192.0.2.2 under the group name WORKGROUP, datagram id 0x1234.
const FieldCase kFieldCases[] = {
    {"msg_type_broadcast", 0, "\x12"},
    {"flags_first_fragment_b_node", 1, "\x02"},
    {"dgm_id", 2, "\x12\x34"},
    {"source_ip", 4, "\xC0\x00\x02\x02"s},
    {"source_port_138", 8, "\x00\x8A"s},
    {"dgm_length_names_and_data", 10, "\x00\x4F"s},  // 34 + 34 + 11
    {"packet_offset", 12, "\x00\x00"s},
    {"source_name", 14, encodedName("FHEPFCELEHFCEPFFFA" + repeated("CA", 6) + "AA")},
    {"destination_name", 48, encodedName("CK" + repeated("CA", 15))},
    {"user_data", 82, "sAPC1:Hallo"},
};

std::string exampleDatagram() {
    const std::string userData = "sAPC1:Hallo";
    const std::vector<std::uint8_t> bytes = platform::encodeBroadcastDatagram(
        {0x1234, 0xC0000202, platform::kNetbiosDatagramPort},
        platform::netbiosName("WORKGROUP", platform::kWorkstationSuffix),
        platform::broadcastNetbiosName(),
        {reinterpret_cast<const std::uint8_t*>(userData.data()), userData.size()});
    return std::string(bytes.begin(), bytes.end());
}

class BroadcastDatagramLayout : public testing::TestWithParam<FieldCase> {};

TEST_P(BroadcastDatagramLayout, FieldHoldsItsBytes) {
    const std::string datagram = exampleDatagram();
    ASSERT_LE(GetParam().offset + GetParam().bytes.size(), datagram.size());
    EXPECT_EQ(datagram.substr(GetParam().offset, GetParam().bytes.size()), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Fields, BroadcastDatagramLayout, testing::ValuesIn(kFieldCases),
                         testing_support::caseName<FieldCase>);

TEST(BroadcastDatagram, EndsWithTheUserData) {
    EXPECT_EQ(exampleDatagram().size(), 14u + 34u + 34u + 11u);
}

}  // namespace
