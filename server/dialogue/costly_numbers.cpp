// The prefixes of costly numbers.
#include "server/dialogue/costly_numbers.h"

namespace server {
namespace {

constexpr std::string_view kCostlyPrefixes[] = {"+",   "00",  "010",  "012",  "0137", "0138",
                                                "018", "019", "0700", "0900", "118"};

}  // namespace

std::optional<std::size_t> costlyPrefixEnd(std::string_view number,
                                           std::string_view outsideLinePrefix) {
    std::size_t offset = 0;
    if (!outsideLinePrefix.empty() && number.starts_with(outsideLinePrefix)) {
        offset = outsideLinePrefix.size();
    }
    const std::string_view dialledOutside = number.substr(offset);
    for (const std::string_view prefix : kCostlyPrefixes) {
        if (dialledOutside.starts_with(prefix)) {
            return offset + prefix.size();
        }
    }
    return std::nullopt;
}

}  // namespace server
