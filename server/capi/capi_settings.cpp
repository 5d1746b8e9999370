// Positional decoding of the CAPI registration parameters.
#include "capi_settings.h"

#include <charconv>
#include <optional>
#include <vector>

namespace server {
namespace {

// The digit at a position (0-based), or nothing.
std::optional<int> digitAt(std::string_view value, std::size_t position) {
    // The digit's value only for an ASCII '0' … '9' inside the view; a position at or past the
    // end, as with an empty value, gives nothing instead of reading out of range.
    if (position < value.size() && value[position] >= '0' && value[position] <= '9') {
        return value[position] - '0';
    }
    return std::nullopt;
}

// True only for a comma exactly at the position, so "12,1,1,0,…" leaves the block count unread
// because the second character is not a comma.
bool isSeparatedAt(std::string_view value, std::size_t position) {
    return position < value.size() && value[position] == ',';
}

}  // namespace

// Only bits 0 … 3 are scanned, lowest first: mask 6 (binary 110) gives 1, mask 8 gives 3, mask 9
// gives 0, and a mask with none of these bits gives 0.
int CapiSettings::outgoingCip() const {
    for (int bit = 0; bit < 4; ++bit) {
        if ((outgoingCipMask & (1 << bit)) != 0) {
            return bit;
        }
    }
    return 0;
}

// Each field is read on its own. An unreadable field keeps its default from CapiSettings and adds
// its name to the problem text, while the readable fields still take effect; for "7,1,1,0,2048,2"
// every check passes and problem stays empty.
DecodedCapiSettings decodeCapiSettings(std::string_view value) {
    DecodedCapiSettings decoded;
    CapiSettings& settings = decoded.settings;
    std::vector<std::string_view> unreadable;

    // The single digits at characters 1, 3, 5 and 7, each followed by a comma.
    const auto readDigit = [&](std::size_t position, int& field, std::string_view name,
                               int smallest, int largest) {
        const std::optional<int> digit = digitAt(value, position);
        if (digit && *digit >= smallest && *digit <= largest &&
            isSeparatedAt(value, position + 1)) {
            field = *digit;
        } else {
            unreadable.push_back(name);
        }
    };
    // The block count must lie in 1 … kMaximumBDataBlocks, so a 0 or an 8 is refused like a
    // non-digit.
    readDigit(0, settings.maxBDataBlocks, "Blockanzahl", 1, kMaximumBDataBlocks);
    readDigit(2, settings.b1Protocol, "B1-Protokoll", 0, 9);
    readDigit(4, settings.b2Protocol, "B2-Protokoll", 0, 9);
    readDigit(6, settings.b3Protocol, "B3-Protokoll", 0, 9);

    // From character 9 up to the next comma: the block length; after that comma the mask.
    const std::size_t comma = value.find(',', 8);
    // The length always starts at index 8, whatever the earlier fields held. Without a comma after
    // it, the rest of the value is taken, and a value of 8 characters or fewer gives an empty
    // field.
    const std::string_view length =
        value.size() > 8
            ? value.substr(8, comma == std::string_view::npos ? std::string_view::npos : comma - 8)
            : std::string_view();
    int blockLength = 0;
    // The length counts only when from_chars uses every character of the field without error:
    // "2048x" stops early, and a number too big for int sets ec.
    const auto parsed = std::from_chars(length.data(), length.data() + length.size(), blockLength);
    if (!length.empty() && parsed.ec == std::errc() &&
        parsed.ptr == length.data() + length.size() && blockLength > 0 &&
        blockLength <= kMaximumBDataLen) {
        settings.maxBDataLen = blockLength;
    } else {
        unreadable.push_back("Blockgröße");
    }
    // Only the one character after the comma is read, so "…,2048,12" gives mask 1, and any digit 0
    // … 9 is taken without a range check.
    const std::optional<int> mask =
        comma == std::string_view::npos ? std::nullopt : digitAt(value, comma + 1);
    if (mask) {
        settings.outgoingCipMask = *mask;
    } else {
        unreadable.push_back("CIP-Maske");
    }

    // For "7,1,1,0,0,x" the block size 0 and the mask 'x' fail, and the text ends "Standardwert
    // für Blockgröße, CIP-Maske": the first name follows a space, later ones a comma and a space,
    // in reading order.
    if (!unreadable.empty()) {
        decoded.problem =
            "CAPI-Parameter \"" + std::string(value) + "\" fehlerhaft, Standardwert für";
        for (std::size_t i = 0; i < unreadable.size(); ++i) {
            decoded.problem += (i == 0 ? " " : ", ") + std::string(unreadable[i]);
        }
    }
    return decoded;
}

}  // namespace server
