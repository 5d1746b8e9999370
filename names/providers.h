// Telephone providers (carriers) and least-cost routing.
//
// The providers are listed in provider.ini in the program directory, section "Provider":
// key the provider's dialling prefix ("01019"), value its name. "<Standard>" stands for
// the line's own provider and has the empty number.
//
// With telvanta.ini "Common"/"LCR" on, a number to be dialled gets the prefix of the
// provider that LCR.INI chooses for it now: the day type ("Werktage" Monday to Friday,
// "Wochenende" Saturday, Sunday and the holidays of feiertag.ini) gives the period keys
// ("08:00-18:00 …", start included, end excluded), the period names the table "LCRTAB
// name", and the table's longest area-code key that begins the number gives the provider.
// Numbers without a leading '0', and numbers in an area code listed in "Ortsgespraeche",
// are local calls and take "Ortsgespraeche"/"Provider". With an outside-line prefix
// configured, only numbers that begin with it leave the building; the prefix stays in
// front of everything, and other numbers are internal and stay as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace names {

inline constexpr std::string_view kStandardProvider = "<Standard>";

// The provider names in file order, led by "<Standard>" when asked.
std::vector<std::string> providerNames(const std::string& programDirectory, bool withStandard);

// The name for a stored provider number: "<Standard>" for none, the number itself when the
// provider is unknown.
std::string providerNameByNumber(std::string_view number, const std::string& programDirectory);

// The number for a provider name; empty for "<Standard>" and for unknown names.
std::string providerNumberByName(std::string_view name, const std::string& programDirectory);

// The number to dial: the filtered number with the provider prefix LCR chooses at `now`.
std::string insertProviderNumber(std::string_view number, const std::string& programDirectory,
                                 const platform::LocalTime& now);

// telvanta.ini "Names"/"Amtskennziffer": the digits dialled for an outside line.
std::string outsideLinePrefix();

}  // namespace names
