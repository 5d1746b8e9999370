// Reading tvsipgw.ini and the password file.
#include "sipgw/gateway_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "platform/profile_file.h"
#include "platform/profile_syntax.h"

namespace sipgw {

namespace {

constexpr std::uint16_t kLargestPort = 65535;
// Upper bound for [Lines] Channels, and one factor of the highest RtpPort allowed, so that the
// widest RTP range still fits below port 65536.
constexpr int kMostChannels = 30;
// RTP and RTCP for each call, and a held call beside each channel's call.
constexpr int kRtpPortsPerChannel = 4;
// Upper bound in seconds for [Lines] TransferTimeout.
constexpr long kLongestTransferWait = 300;
// Range for [Account] Expires in seconds; the error text repeats these bounds as literals.
constexpr std::uint32_t kShortestRegistration = 60;
constexpr std::uint32_t kLongestRegistration = 86400;
// Any read, write or execute bit for group or others makes readPasswordFile refuse the file.
constexpr mode_t kOthersMayAccess = S_IRWXG | S_IRWXO;
// Longest password accepted; the read buffer below is two bytes larger so that an overlong first
// line can be detected.
constexpr std::size_t kLongestPassword = 256;

SettingsResult failure(std::string text) {
    return {false, std::move(text)};
}

// Returns false only when a present, non-blank value is not a whole decimal within [low, high]; a
// missing or blank key leaves value untouched and returns true. from_chars accepts a leading '-'
// but not '+', and trailing text such as "60s" fails because end must reach the end of the digits.
bool readNumber(const platform::ProfileFile& ini, std::string_view section, std::string_view key,
                long low, long high, long& value) {
    const std::optional<std::string> text = ini.lookup(section, key);
    if (!text || platform::trimmed(*text).empty()) {
        return true;  // the default stays
    }
    const std::string digits(platform::trimmed(*text));
    long parsed = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    if (error != std::errc() || end != digits.data() + digits.size() || parsed < low ||
        parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

// Trims each comma-separated piece and drops empty ones: " 1, ,2," gives {"1", "2"}. The loop runs
// while start <= size so that the piece after the last comma is read; for "1,2" start goes 0, 2, 4
// and stops.
std::vector<std::string> splitNumbers(std::string_view list) {
    std::vector<std::string> numbers;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string number(platform::trimmed(list.substr(start, comma - start)));
        if (!number.empty()) {
            numbers.push_back(number);
        }
        start = comma + 1;
    }
    return numbers;
}

// An empty string is refused; splitNumbers never yields one.
bool onlyDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// An empty value keeps the default; a name with blanks or control characters is refused.
SettingsResult readAllowedUsers(std::string_view value, GatewaySettings& settings) {
    // Names are split like numbers; a list that splits to nothing leaves the default user list in
    // place.
    std::vector<std::string> users = splitNumbers(value);
    if (users.empty()) {
        return {};
    }
    for (const std::string& user : users) {
        // Accepts bytes above space except DEL; the unsigned comparison lets bytes from 0x80 up
        // pass, and "*" passes too.
        const bool printable = std::ranges::all_of(
            user, [](char c) { return static_cast<unsigned char>(c) > ' ' && c != 0x7f; });
        if (!printable) {
            return failure("[Network] AllowedUsers: \"" + user + "\" ist kein Benutzername.");
        }
    }
    settings.allowedUsers = std::move(users);
    return {};
}

// [Peers]: the addresses and networks SIP calls may come from.
SettingsResult readPeers(const platform::ProfileFile& ini, GatewaySettings& settings) {
    // Each key points at its own vector; the first bad entry ends the loop with its message. A
    // missing key reads as "", which parsePeerNetworks turns into an empty list, clearing the
    // vector.
    for (const auto& [key, networks] : {std::pair{"TrustedPeers", &settings.trustedPeers},
                                        std::pair{"InternalCallers", &settings.internalCallers}}) {
        std::string bad;
        if (!parsePeerNetworks(ini.readString("Peers", key, ""), *networks, bad)) {
            return failure(std::string("[Peers] ") + key + ": \"" + bad +
                           "\" ist keine IP-Adresse und kein Netz (wie 192.0.2.0/24).");
        }
    }
    return {};
}

}  // namespace

SettingsResult readGatewaySettings(const std::string& path, GatewaySettings& settings) {
    // Checked first, so a missing file gets its own message rather than being read as an empty
    // profile.
    if (!std::filesystem::is_regular_file(path)) {
        return failure("Die Einstellungsdatei " + path + " fehlt.");
    }
    const platform::ProfileFile ini(path);
    auto text = [&](std::string_view section, std::string_view key) {
        return std::string(platform::trimmed(ini.readString(section, key, "")));
    };
    settings.user = text("Account", "User");
    settings.authUser = text("Account", "AuthUser");
    settings.domain = text("Account", "Domain");
    settings.registrar = text("Account", "Registrar");
    settings.proxy = text("Account", "Proxy");
    settings.passwordFile = text("Account", "PasswordFile");
    // Reached only after the string fields above have already been overwritten.
    if (settings.user.empty() || settings.domain.empty()) {
        return failure("[Account] braucht User und Domain.");
    }
    if (settings.authUser.empty()) {
        settings.authUser = settings.user;
    }
    if (settings.registrar.empty()) {
        settings.registrar = "sip:" + settings.domain;
    }
    // A relative name is resolved against the INI file's directory: /etc/tvsipgw/tvsipgw.ini with
    // PasswordFile pw gives /etc/tvsipgw/pw.
    if (!settings.passwordFile.empty() &&
        std::filesystem::path(settings.passwordFile).is_relative()) {
        settings.passwordFile =
            (std::filesystem::path(path).parent_path() / settings.passwordFile).string();
    }
    if (const std::string address = text("Network", "LocalAddress"); !address.empty()) {
        settings.localAddress = address;
    }
    if (const std::string address = text("Network", "CapiAddress"); !address.empty()) {
        settings.capiAddress = address;
    }
    // Numbers are parsed into longs seeded with the current values and stored only after every
    // range check passes, so a failing number leaves all numeric fields unchanged.
    long expires = settings.registrationSeconds;
    long sipPort = settings.sipPort;
    long capiPort = settings.capiPort;
    long rtpPort = settings.rtpPort;
    long channels = settings.channels;
    long transferSeconds = settings.transferSeconds;
    if (!readNumber(ini, "Account", "Expires", kShortestRegistration, kLongestRegistration,
                    expires)) {
        return failure("[Account] Expires muss zwischen 60 und 86400 Sekunden liegen.");
    }
    // Port 0 lets the system choose a free one, which the gateway then names.
    if (!readNumber(ini, "Network", "SipPort", 0, kLargestPort, sipPort) ||
        !readNumber(ini, "Network", "CapiPort", 0, kLargestPort, capiPort) ||
        !readNumber(ini, "Network", "RtpPort", 1024,
                    kLargestPort - kRtpPortsPerChannel * kMostChannels, rtpPort)) {
        return failure("[Network] enthält eine ungültige Portnummer.");
    }
    if (!readNumber(ini, "Lines", "Channels", 1, kMostChannels, channels)) {
        return failure("[Lines] Channels muss zwischen 1 und 30 liegen.");
    }
    if (!readNumber(ini, "Lines", "TransferTimeout", 1, kLongestTransferWait, transferSeconds)) {
        return failure("[Lines] TransferTimeout muss zwischen 1 und 300 Sekunden liegen.");
    }
    settings.registrationSeconds = static_cast<std::uint32_t>(expires);
    settings.sipPort = static_cast<std::uint16_t>(sipPort);
    settings.capiPort = static_cast<std::uint16_t>(capiPort);
    settings.rtpPort = static_cast<std::uint16_t>(rtpPort);
    settings.channels = static_cast<int>(channels);
    settings.transferSeconds = static_cast<int>(transferSeconds);
    // An empty Numbers list is allowed; each listed entry must consist of digits only.
    settings.ownNumbers = splitNumbers(text("Lines", "Numbers"));
    for (const std::string& number : settings.ownNumbers) {
        if (!onlyDigits(number)) {
            return failure("[Lines] Numbers: \"" + number + "\" ist keine Rufnummer.");
        }
    }
    if (const SettingsResult users = readAllowedUsers(text("Network", "AllowedUsers"), settings);
        !users.ok) {
        return users;
    }
    return readPeers(ini, settings);
}

SettingsResult readPasswordFile(const std::string& path, std::string& password) {
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) {
        return failure("Die Passwortdatei " + path + " kann nicht gelesen werden.");
    }
    struct stat status {};
    std::string content;
    // The checks use fstat on the open descriptor, so they apply to the very file that is read. It
    // must be a regular file, owned by the effective uid, with no group or other bits.
    bool safe = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
                status.st_uid == ::geteuid() && (status.st_mode & kOthersMayAccess) == 0;
    if (safe) {
        // A single read takes at most 258 bytes, enough for 256 characters and CRLF. A first line
        // that is longer yields a password over 256 characters, which is refused below.
        char buffer[kLongestPassword + 2];
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count > 0) {
            content.assign(buffer, static_cast<std::size_t>(count));
        }
    }
    ::close(descriptor);
    if (!safe) {
        return failure("Die Passwortdatei " + path +
                       " darf nur dem Benutzer des Gateways gehören und nur von ihm lesbar sein "
                       "(chmod 600).");
    }
    // The password is the first line; without CR or LF, npos makes it the whole content read. An
    // empty line or one over 256 bytes fails and leaves the password cleared.
    const std::size_t end = content.find_first_of("\r\n");
    password = content.substr(0, end);
    if (password.empty() || password.size() > kLongestPassword) {
        password.clear();
        return failure("Die Passwortdatei " + path + " enthält kein Passwort.");
    }
    return {};
}

}  // namespace sipgw
