// The e-mail addresses of voice-mail users who are notified by e-mail.
//
// The user record's notification number field holds only number characters and 24 of
// them, so a user's address lies beside telbook.dat in the working directory, in
// mailadr.ini, section "Adressen", key the five-digit user number.
#pragma once

#include <string>
#include <string_view>

namespace names {

// The user's address; empty when none is set.
std::string mailAddressOf(std::string_view userNumber);

// Sets the address; an address that is not plausibly one (no '@', blanks, commas, control
// characters, a leading '-', longer than 254 characters) is refused.
[[nodiscard]] bool setMailAddress(std::string_view userNumber, std::string_view address);

bool isPlausibleMailAddress(std::string_view address);

}  // namespace names
