// Numbers out of SIP user parts, SIP status codes as ISDN causes, and the line's bit order.
#include <gtest/gtest.h>

#include "sipgw/line_audio.h"
#include "sipgw/sip_calls.h"
#include "sipgw/sip_numbers.h"

namespace sipgw {
namespace {

TEST(SipNumbersTest, UserPartsBecomeDigits) {
    const struct {
        std::string user;
        std::string digits;
        NumberKind kind;
    } cases[] = {
        {"+4930123456", "4930123456", NumberKind::International},
        {"004930123456", "4930123456", NumberKind::International},
        {"030-123 456", "30123456", NumberKind::National},
        {"4711;phone-context=x", "4711", NumberKind::Unknown},
        {"anonymous", "", NumberKind::Unknown},
        {"", "", NumberKind::Unknown},
        {std::string(40, '1'), "", NumberKind::Unknown},
    };
    for (const auto& row : cases) {
        const PartyNumber number = numberOfUser(row.user);
        EXPECT_EQ(number.digits, row.digits) << row.user;
        EXPECT_EQ(number.kind, row.kind) << row.user;
    }
}

// The voice server identifies a caller of at most two digits, as the line shows them, as
// the user at that extension.
TEST(SipNumbersTest, ShortNumbersPassAsExtensions) {
    const std::pair<const char*, bool> cases[] = {
        {"12", true},   {"7", true},   {"01", true},  // shown as "01"
        {"123", false}, {"+1", false}, {"001", false},
        {"012", false}, {"", false},   {"anonymous", false},
    };
    for (const auto& [user, passes] : cases) {
        EXPECT_EQ(passesAsExtension(numberOfUser(user)), passes) << user;
    }
}

TEST(SipNumbersTest, CalledNumberBecomesTheOwnNumberItEndsWith) {
    const std::vector<std::string> own{"4711", "4712"};
    EXPECT_EQ(calledOwnNumber("+49301234712", own), "4712");
    EXPECT_EQ(calledOwnNumber("4930123456", own), "4711");  // the account's main number
    EXPECT_EQ(calledOwnNumber("+4930555", {}), "4930555");
}

TEST(StatusMappingTest, SipStatusesBecomeIsdnCauses) {
    const std::pair<std::uint16_t, std::uint16_t> cases[] = {
        {0, 0x3490},   {487, 0x3490}, {486, 0x3491}, {404, 0x3481},
        {480, 0x3492}, {503, 0x34A2}, {488, 0x34D8}, {499, 0x349F},
    };
    for (const auto& [status, reason] : cases) {
        EXPECT_EQ(reasonOfSipStatus(status), reason) << status;
    }
}

TEST(LineAudioTest, BitOrderIsReversedBothWays) {
    const std::string line("\x01\x80\xD5\x2A", 4);
    EXPECT_EQ(lineToWire(line), std::string("\x80\x01\xAB\x54", 4));
    EXPECT_EQ(wireToLine(lineToWire(line)), line);
}

}  // namespace
}  // namespace sipgw
