// Frame splitting and strict CAPI message decoding.
#include <gtest/gtest.h>

#include "capiserver/capi_codes.h"
#include "capiserver/capi_message.h"
#include "capiserver/frame_reader.h"

namespace capiserver {
namespace {

std::string frame(std::size_t bodySize, char fill = 'b') {
    return encodeFrame(std::string(bodySize, fill));
}

TEST(FrameReaderTest, SplitsFramesArrivingInPieces) {
    FrameReader reader;
    const std::string stream = frame(12, 'a') + frame(20, 'b');
    std::string body;
    reader.append(stream.substr(0, 1));
    EXPECT_EQ(reader.next(body), FrameReader::Status::Incomplete);
    reader.append(stream.substr(1, 20));
    ASSERT_EQ(reader.next(body), FrameReader::Status::Frame);
    EXPECT_EQ(body, std::string(12, 'a'));
    EXPECT_EQ(reader.next(body), FrameReader::Status::Incomplete);
    reader.append(stream.substr(21));
    ASSERT_EQ(reader.next(body), FrameReader::Status::Frame);
    EXPECT_EQ(body, std::string(20, 'b'));
}

TEST(FrameReaderTest, SkipsOversizedFramesAndKeepsTheFollowingOne) {
    FrameReader reader;
    std::string body;
    reader.append(frame(kMaxFrameBody + 100).substr(0, 300));
    EXPECT_EQ(reader.next(body), FrameReader::Status::Oversized);
    reader.append(frame(kMaxFrameBody + 100).substr(300) + frame(10, 'c'));
    ASSERT_EQ(reader.next(body), FrameReader::Status::Frame);
    EXPECT_EQ(body, std::string(10, 'c'));
}

TEST(FrameReaderTest, ImpossibleLengthBreaksTheStreamForGood) {
    FrameReader reader;
    std::string body;
    reader.append(std::string("\x00\x05xyz", 5) + frame(10));
    EXPECT_EQ(reader.next(body), FrameReader::Status::Broken);
    reader.append(frame(10));
    EXPECT_EQ(reader.next(body), FrameReader::Status::Broken);
}

TEST(CapiMessageTest, BuiltMessageDecodesToItsParameters) {
    const std::string called = std::string(1, '\x80') + "4711";
    const std::string longStructure(300, 'L');  // escaped length form
    const std::string body = MessageBuilder(7, command::kConnect, subcommand::kIndication, 42)
                                 .dword(0x0101)
                                 .word(1)
                                 .structure(called)
                                 .structure(longStructure)
                                 .structure({})
                                 .structure({})
                                 .structure({})
                                 .structure({})
                                 .structure({})
                                 .structure({})
                                 .finish();
    const DecodeResult result = decodeMessage(body);
    ASSERT_EQ(result.error, DecodeError::None);
    EXPECT_EQ(result.message.applId, 7);
    EXPECT_EQ(result.message.number, 42);
    EXPECT_EQ(result.message.address(), 0x0101u);
    EXPECT_EQ(result.message.structure(2), called);
    EXPECT_EQ(result.message.structure(3), longStructure);
}

TEST(CapiMessageTest, DataRequestCarriesItsAppendedData) {
    const std::string body = MessageBuilder(1, command::kDataB3, subcommand::kRequest, 0)
                                 .dword(0x10101)
                                 .dword(0)
                                 .word(3)
                                 .word(5)
                                 .word(0)
                                 .qword(0xDEADBEEF)  // the client's pointer, meaningless here
                                 .finish("abc");
    const DecodeResult result = decodeMessage(body);
    ASSERT_EQ(result.error, DecodeError::None);
    EXPECT_EQ(result.message.data, "abc");
    EXPECT_EQ(result.message.word(3), 5u);
}

struct MalformedCase {
    const char* name;
    std::string body;
    DecodeError error;
};

std::string header(std::uint16_t length, std::uint8_t commandCode, std::uint8_t subcommandCode) {
    std::string bytes;
    appendWord(bytes, length);
    appendWord(bytes, 1);
    bytes.push_back(static_cast<char>(commandCode));
    bytes.push_back(static_cast<char>(subcommandCode));
    appendWord(bytes, 0);
    return bytes;
}

class MalformedMessageTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedMessageTest, IsRejectedWithItsReason) {
    EXPECT_EQ(decodeMessage(GetParam().body).error, GetParam().error);
}

const MalformedCase kMalformedCases[] = {
    {"ShorterThanHeader", std::string(5, '\0'), DecodeError::TooShort},
    {"UnknownCommand", header(12, 0x77, 0x80) + std::string(4, '\0'), DecodeError::UnknownCommand},
    {"LengthFieldTooLarge", header(40, command::kListen, 0x80) + std::string(4, '\0'),
     DecodeError::LengthMismatch},
    {"LengthFieldBelowTwelve", header(8, command::kListen, 0x80), DecodeError::LengthMismatch},
    {"MissingStructures", header(24, command::kListen, 0x80) + std::string(16, '\0'),
     DecodeError::BadParameters},
    {"StructureRunsPastTheEnd",
     header(14, command::kAlert, 0x80) + std::string(4, '\0') + "\x09\x01",
     DecodeError::BadParameters},
    {"EscapedLengthCutShort", header(14, command::kAlert, 0x80) + std::string(4, '\0') + "\xFF\x01",
     DecodeError::BadParameters},
    {"DataLengthWithoutData",
     header(22, command::kDataB3, 0x80) + std::string(4, '\0') + std::string(4, '\0') +
         std::string("\x10\x00", 2) + std::string(4, '\0'),
     DecodeError::BadData},
};

INSTANTIATE_TEST_SUITE_P(Malformed, MalformedMessageTest, ::testing::ValuesIn(kMalformedCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace capiserver
