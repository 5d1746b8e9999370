// The 9-byte header of the system's PCM files: "PCMa" and the five-character user number
// of the caller who recorded the file, "?????" when the caller was not identified.
//
// Every reader skips the first 9 bytes of a PCM file, header or not: files made by the WAV
// import have none, so their first 9 samples are not heard. The header lives in a library
// of its own (tvpcmheader) so that the server, the conversion library, the names library
// and the tools share it without linking sound or widgets.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace pcmconv {

inline constexpr std::size_t kPcmHeaderBytes = 9;
inline constexpr std::string_view kPcmHeaderMagic = "PCMa";
inline constexpr std::size_t kPcmSenderLength = 5;
inline constexpr std::string_view kUnknownSender = "?????";

// The header of a recording by `sender`, a five-character user number; a sender of any
// other length (an unidentified caller) is stored as "?????".
std::string pcmFileHeader(std::string_view sender);

// The sender field of the bytes a file begins with, as stored ("?????" too); nothing when
// they are no header (fewer than 9 bytes, or not beginning with "PCMa").
std::optional<std::string> pcmHeaderSender(std::string_view fileStart);

// Writes the header for `sender` at the file's current position. False, with errno from
// the failed write, when not all 9 bytes were written.
[[nodiscard]] bool writePcmFileHeader(std::FILE* file, std::string_view sender);

// The sender field of a file's header (the file found without regard to case); nothing
// when the file cannot be read or has no header.
std::optional<std::string> readPcmFileSender(const std::string& path);

}  // namespace pcmconv
