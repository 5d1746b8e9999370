// The SZDD expander: header check, name rule and the LZSS decoder.
#include "szdd_expander.h"

#include <array>

namespace szdd {
namespace {

constexpr std::string_view kSignature("SZDD\x88\xF0\x27\x33", 8);
constexpr char kMethodA = 'A';
constexpr std::size_t kRingSize = 4096;
// The ring is written from 4080 (4096 − 16) on, the position the format starts at.
constexpr std::size_t kRingStart = kRingSize - 16;
constexpr std::size_t kMinimumMatch = 3;
constexpr int kItemsPerControlByte = 8;

std::uint8_t byteAt(std::string_view bytes, std::size_t index) {
    return static_cast<std::uint8_t>(bytes[index]);
}

}  // namespace

HeaderResult readHeader(std::string_view bytes, Header& header) {
    // Input shorter than the signature yields a shorter view, which never compares equal, so it
    // counts as not compressed.
    if (bytes.substr(0, kSignature.size()) != kSignature) {
        return HeaderResult::NotCompressed;
    }
    // With the signature present but fewer than 14 bytes, or a method other than 'A', the header
    // is corrupt.
    if (bytes.size() < kHeaderSize || bytes[8] != kMethodA) {
        return HeaderResult::Corrupt;
    }
    header.missingCharacter = bytes[9];
    // Little-endian: bytes 00 10 00 00 give 0x1000 = 4096.
    header.expandedSize = static_cast<std::uint32_t>(byteAt(bytes, 10)) |
                          static_cast<std::uint32_t>(byteAt(bytes, 11)) << 8 |
                          static_cast<std::uint32_t>(byteAt(bytes, 12)) << 16 |
                          static_cast<std::uint32_t>(byteAt(bytes, 13)) << 24;
    return HeaderResult::Compressed;
}

std::string expandedName(std::string_view compressedName, const Header& header) {
    std::string name(compressedName);
    // A stored 0 means the last character is unknown, so the name keeps its '_'.
    if (header.missingCharacter != 0 && !name.empty() && name.back() == '_') {
        name.back() = header.missingCharacter;
    }
    return name;
}

std::optional<std::string> expand(std::string_view file) {
    Header header;
    if (readHeader(file, header) != HeaderResult::Compressed) {
        return std::nullopt;
    }
    std::array<char, kRingSize> ring;
    ring.fill(' ');
    std::size_t ringPosition = kRingStart;
    std::string output;
    output.reserve(header.expandedSize);
    const auto put = [&](char byte) {
        output.push_back(byte);
        ring[ringPosition] = byte;
        ringPosition = (ringPosition + 1) % kRingSize;
    };

    std::size_t input = kHeaderSize;
    // Decoding stops once the stated size is reached, so bytes left after that are ignored.
    while (input < file.size() && output.size() < header.expandedSize) {
        const std::uint8_t control = byteAt(file, input++);
        // The bound check keeps a literal from reading past the end when the control byte
        // announces more items than remain.
        for (int item = 0; item < kItemsPerControlByte && input < file.size(); ++item) {
            if ((control >> item & 1) != 0) {
                put(file[input++]);
                continue;
            }
            if (input + 1 >= file.size()) {
                return std::nullopt;
            }
            const std::uint8_t low = byteAt(file, input);
            const std::uint8_t high = byteAt(file, input + 1);
            input += 2;
            // For example, low 0x34 and high 0x12 give source 0x134 = 308 and length 2 + 3 = 5.
            std::size_t source = low | static_cast<std::size_t>(high & 0xF0) << 4;
            const std::size_t length = (high & 0x0F) + kMinimumMatch;
            // Copying one byte at a time through the ring lets a reference overlap the bytes it is
            // writing, which repeats short runs.
            for (std::size_t i = 0; i < length; ++i) {
                put(ring[source]);
                source = (source + 1) % kRingSize;
            }
        }
    }
    // A last reference can run past the stated size, and truncated data falls short of it; both
    // are rejected.
    if (output.size() != header.expandedSize) {
        return std::nullopt;
    }
    return output;
}

}  // namespace szdd
