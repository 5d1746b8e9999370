// Splitting a fuzz input into the units a reader takes one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fuzzing {

// The input as bytes.
inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The bodies of a byte stream framed as on an rcapi connection: a 16-bit big-endian length
// that counts itself, then the body. A frame cut short by the end of the input is taken
// as far as it goes, an impossible length ends the stream.
inline std::vector<std::string_view> rcapiBodies(std::string_view stream) {
    std::vector<std::string_view> bodies;
    while (stream.size() >= 2) {
        const std::size_t length =
            (static_cast<std::uint8_t>(stream[0]) << 8) | static_cast<std::uint8_t>(stream[1]);
        if (length < 2) {
            break;
        }
        const std::string_view body = stream.substr(2, length - 2);
        bodies.push_back(body);
        stream.remove_prefix(2 + body.size());
    }
    return bodies;
}

// The lines of a text, without their ends (LF or CR LF).
inline std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace fuzzing
