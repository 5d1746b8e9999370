// mailadr.ini in the working directory.
#include "mail_addresses.h"

#include <algorithm>

#include "names/names_context.h"
#include "names/voice_mail_users.h"
#include "platform/profile_file.h"

namespace names {
namespace {

constexpr std::string_view kSection = "Adressen";
constexpr std::size_t kLongestAddress = 254;

platform::ProfileFile addressFile() {
    return platform::ProfileFile(namesContext().workingDirectory + "mailadr.ini");
}

}  // namespace

bool isPlausibleMailAddress(std::string_view address) {
    const std::size_t at = address.find('@');
    return !address.empty() && address.size() <= kLongestAddress && !address.starts_with('-') &&
           at != 0 && at != address.npos && at + 1 < address.size() &&
           std::none_of(address.begin(), address.end(), [](char c) {
               return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == ';' || c == '<' ||
                      c == '>' || c == '"' || c == 0x7F;
           });
}

std::string mailAddressOf(std::string_view userNumber) {
    const std::string user = longUserNumber(userNumber);
    if (user.empty()) {
        return {};
    }
    const std::string address = addressFile().readString(kSection, user, "", kLongestAddress + 2);
    return isPlausibleMailAddress(address) ? address : std::string();
}

bool setMailAddress(std::string_view userNumber, std::string_view address) {
    const std::string user = longUserNumber(userNumber);
    return !user.empty() && isPlausibleMailAddress(address) &&
           addressFile().writeString(kSection, user, address);
}

}  // namespace names
