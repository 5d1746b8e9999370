// Reading a phone.log line.
#include "calllist/core/phone_log_line.h"

#include <charconv>
#include <vector>

#include "common/logs/leading_fields.h"

namespace calllist {
namespace {

constexpr std::size_t kShortestLine = 19;  // shorter lines cannot hold date, time and fields
constexpr std::size_t kDateLength = 10;

struct Service {
    int cip;
    const char* text;
};

constexpr Service kServices[] = {
    {1, "  1 = Sprache"},
    {2, "  2 = Daten"},
    {3, "  3 = Daten"},
    {4, "  4 = Sprache 3,1kHz"},
    {5, "  5 = Sprache 7 kHz"},
    {6, "  6 = Video"},
    {7, "  7 = Packet Mode"},
    {8, "  8 = 56 kBit/s Rate Adaption"},
    {9, "  9 = unrestricted digital information"},
    {16, "16 = Sprache (digital)"},
    {17, "17 = Fax G2/3"},
    {18, "18 = Fax G4-I"},
    {19, "19 = Fax G4-II/III"},
    {20, "20 = Telex"},
    {21, "21 = Telex"},
    {22, "22 = Videotex"},
    {23, "23 = Telex"},
    {24, "24 = X.400 Message handling"},
    {25, "25 = X.200"},
    {26, "26 = Sprache 7KHz"},
    {27, "27 = Video-Telefon L1"},
    {28, "28 = Video-Telefon L2"},
};

}  // namespace

std::optional<PhoneLogLine> parsePhoneLogLine(std::string_view line) {
    if (line.size() < kShortestLine || line[2] != '.' || line[5] != '.' ||
        line[kDateLength] != ',') {
        return std::nullopt;
    }
    const std::vector<std::string> fields = logs::leadingFields(line, 5);
    if (fields.size() < 5) {
        return std::nullopt;
    }
    return PhoneLogLine{fields[0], fields[1], fields[2], fields[3], fields[4]};
}

std::string calledNumber(std::string_view calledField) {
    const std::size_t dash = calledField.find('-');
    if (dash == std::string_view::npos || dash == 0) {
        return std::string(calledField);
    }
    for (const char c : calledField.substr(0, dash)) {
        if (c < '0' || c > '9') {
            return std::string(calledField);
        }
    }
    return std::string(calledField.substr(dash + 1));
}

std::string serviceText(std::string_view cipField) {
    int cip = 0;
    const auto [end, error] =
        std::from_chars(cipField.data(), cipField.data() + cipField.size(), cip);
    if (error == std::errc() && end == cipField.data() + cipField.size()) {
        for (const Service& service : kServices) {
            if (service.cip == cip) {
                return service.text;
            }
        }
    }
    return std::string(cipField);
}

}  // namespace calllist
