// NetBIOS names and their first-level encoding.
#include "netbios_name.h"

namespace platform {
namespace {

constexpr std::size_t kNameCharacters = kNetbiosNameLength - 1;
constexpr std::uint8_t kEncodedLabelLength = 32;

char asciiCapital(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

NetbiosName netbiosName(std::string_view text, std::uint8_t suffix) {
    NetbiosName name;
    name.fill(' ');
    for (std::size_t i = 0; i < text.size() && i < kNameCharacters; ++i) {
        name[i] = asciiCapital(text[i]);
    }
    name[kNameCharacters] = static_cast<char>(suffix);
    return name;
}

NetbiosName broadcastNetbiosName() {
    NetbiosName name;
    name.fill(' ');
    name[0] = '*';
    return name;
}

EncodedNetbiosName encodeFirstLevelName(const NetbiosName& name) {
    EncodedNetbiosName encoded{};
    encoded[0] = kEncodedLabelLength;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(name[i]);
        encoded[1 + 2 * i] = static_cast<std::uint8_t>('A' + (byte >> 4));
        encoded[2 + 2 * i] = static_cast<std::uint8_t>('A' + (byte & 0x0F));
    }
    encoded[kEncodedNetbiosNameLength - 1] = 0;  // the empty scope ends the name
    return encoded;
}

}  // namespace platform
