// tvsipgw.ini and the password file.
#include "sipgw/gateway_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temporary_directory.h"

namespace sipgw {
namespace {

// A complete ini yields derived values as well as copied ones: the address of record joins User
// and Domain, the registrar is the Domain with a sip: scheme, and authUser equals User when no
// other is given. Keys absent from the file, such as the whole [Network] section and
// TransferTimeout, come back as the defaults checked at the end.
TEST(GatewaySettingsTest, ReadsTheAccountAndDefaults) {
    testing_support::TemporaryDirectory directory;
    directory.write("tvsipgw.ini",
                    "[Account]\nUser=4930123456\nDomain=sip.example.de\nPasswordFile=secret\n"
                    "Proxy=sip:proxy.example.de\n[Lines]\nNumbers=4711, 4712\nChannels=4\n");
    GatewaySettings settings;
    // ASSERT rather than EXPECT, because the checks below would read a settings object the failed
    // call left unfilled.
    ASSERT_TRUE(readGatewaySettings(directory.file("tvsipgw.ini"), settings).ok);
    EXPECT_EQ(settings.addressOfRecord(), "sip:4930123456@sip.example.de");
    EXPECT_EQ(settings.registrar, "sip:sip.example.de");
    EXPECT_EQ(settings.authUser, "4930123456");
    EXPECT_EQ(settings.proxy, "sip:proxy.example.de");
    // PasswordFile=secret is relative and comes back as the file of that name beside the ini, not
    // in the working directory.
    EXPECT_EQ(settings.passwordFile, directory.file("secret"));
    // The list is split at commas, and the space after "4711," is trimmed away.
    EXPECT_EQ(settings.ownNumbers, (std::vector<std::string>{"4711", "4712"}));
    EXPECT_EQ(settings.channels, 4);
    EXPECT_EQ(settings.sipPort, 5060);
    EXPECT_EQ(settings.capiPort, 2662);
    EXPECT_EQ(settings.transferSeconds, 32);
}

// Each ini is the least that passes except for one bad value, so the refusal can only come from
// that value. Only a fragment of the German message is looked for, so the wording around it may
// change. The RtpPort case is refused although 65470 is itself a valid port.
TEST(GatewaySettingsTest, RefusesBrokenSettingsInGerman) {
    const std::pair<std::string, std::string> cases[] = {
        {"[Account]\nDomain=x\n", "User und Domain"},
        {"[Account]\nUser=1\nDomain=x\n[Lines]\nChannels=0\n", "Channels"},
        {"[Account]\nUser=1\nDomain=x\n[Network]\nSipPort=70000\n", "Portnummer"},
        // The last RTP port of 30 channels with their held calls lies beyond 65535.
        {"[Account]\nUser=1\nDomain=x\n[Network]\nRtpPort=65470\n", "Portnummer"},
        {"[Account]\nUser=1\nDomain=x\n[Lines]\nTransferTimeout=0\n", "TransferTimeout"},
        {"[Account]\nUser=1\nDomain=x\nExpires=5\n", "Expires"},
        {"[Account]\nUser=1\nDomain=x\n[Lines]\nNumbers=47a1\n", "keine Rufnummer"},
    };
    // A fresh directory for each case keeps an earlier case's file from being read.
    for (const auto& [ini, text] : cases) {
        testing_support::TemporaryDirectory directory;
        directory.write("tvsipgw.ini", ini);
        GatewaySettings settings;
        const SettingsResult result = readGatewaySettings(directory.file("tvsipgw.ini"), settings);
        EXPECT_FALSE(result.ok) << ini;
        // On a mismatch the whole message is printed, which shows which check fired instead.
        EXPECT_NE(result.error.find(text), std::string::npos) << result.error;
    }
}

// A missing or empty AllowedUsers falls back to one default name. Entries are trimmed, the empty
// one between ",," is dropped, and "*" is kept as the literal entry.
TEST(GatewaySettingsTest, AllowedUsersAreAListOfNamesOrUids) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {"telvanta"}},
        {"AllowedUsers=\n", {"telvanta"}},
        {"AllowedUsers= telvanta , 1000,,tvsipgw \n", {"telvanta", "1000", "tvsipgw"}},
        {"AllowedUsers=*\n", {"*"}},
    };
    for (const auto& [line, users] : cases) {
        testing_support::TemporaryDirectory directory;
        directory.write("tvsipgw.ini", "[Account]\nUser=1\nDomain=x\n[Network]\n" + line);
        GatewaySettings settings;
        ASSERT_TRUE(readGatewaySettings(directory.file("tvsipgw.ini"), settings).ok) << line;
        EXPECT_EQ(settings.allowedUsers, users) << line;
    }
    // One bad name, with an inner space or a control byte, refuses the whole file rather than
    // being skipped.
    for (const std::string line : {"AllowedUsers=tel vanta\n", "AllowedUsers=a\x01b\n"}) {
        testing_support::TemporaryDirectory directory;
        directory.write("tvsipgw.ini", "[Account]\nUser=1\nDomain=x\n[Network]\n" + line);
        GatewaySettings settings;
        const SettingsResult result = readGatewaySettings(directory.file("tvsipgw.ini"), settings);
        EXPECT_FALSE(result.ok) << line;
        EXPECT_NE(result.error.find("kein Benutzername"), std::string::npos) << result.error;
    }
}

// Only the first line is the password, and the file is read only while its mode is exactly 0600.
TEST(GatewaySettingsTest, PasswordOnlyFromAFileNobodyElseCanRead) {
    testing_support::TemporaryDirectory directory;
    directory.write("password", "geheim\nzweite Zeile\n");
    std::string password;
    ::chmod(directory.file("password").c_str(), 0600);
    ASSERT_TRUE(readPasswordFile(directory.file("password"), password).ok);
    EXPECT_EQ(password, "geheim");
    // Each mode adds one group or other permission bit to 0600, and every one of them must refuse.
    for (const mode_t mode : {0640, 0604, 0660}) {
        ::chmod(directory.file("password").c_str(), mode);
        std::string refused;
        const SettingsResult result = readPasswordFile(directory.file("password"), refused);
        EXPECT_FALSE(result.ok) << mode;
        // A refused read leaves the output string empty, and the error never quotes the password.
        EXPECT_TRUE(refused.empty());
        EXPECT_EQ(result.error.find("geheim"), std::string::npos);
    }
    // A missing file is refused too, with no exception.
    EXPECT_FALSE(readPasswordFile(directory.file("missing"), password).ok);
}

// Without a [Peers] section both lists stay empty. Nothing is trusted by default.
TEST(GatewaySettingsTest, PeersAreAddressesOrNetworksAndNoneByDefault) {
    testing_support::TemporaryDirectory directory;
    directory.write("tvsipgw.ini", "[Account]\nUser=1\nDomain=x\n");
    GatewaySettings settings;
    ASSERT_TRUE(readGatewaySettings(directory.file("tvsipgw.ini"), settings).ok);
    EXPECT_TRUE(settings.trustedPeers.empty());
    EXPECT_TRUE(settings.internalCallers.empty());
    directory.write("tvsipgw.ini",
                    "[Account]\nUser=1\nDomain=x\n[Peers]\n"
                    "TrustedPeers=192.0.2.7, 198.51.100.0/24,,2001:db8::/32\n"
                    "InternalCallers=192.168.1.10\n");
    ASSERT_TRUE(readGatewaySettings(directory.file("tvsipgw.ini"), settings).ok);
    // Four comma-separated entries give three networks, because the empty one is skipped. IPv4 and
    // IPv6 networks share one list.
    EXPECT_EQ(settings.trustedPeers.size(), 3U);
    EXPECT_TRUE(anyNetworkHolds(settings.trustedPeers, "198.51.100.99"));
    EXPECT_TRUE(anyNetworkHolds(settings.internalCallers, "192.168.1.10"));
    // A host name, a prefix longer than 32 bits and an empty prefix after "/" are all refused with
    // the same text, in either list.
    for (const char* line : {"TrustedPeers=sip.example.de\n", "TrustedPeers=192.0.2.0/33\n",
                             "InternalCallers=192.0.2.1/\n"}) {
        directory.write("tvsipgw.ini",
                        std::string("[Account]\nUser=1\nDomain=x\n[Peers]\n") + line);
        const SettingsResult result = readGatewaySettings(directory.file("tvsipgw.ini"), settings);
        EXPECT_FALSE(result.ok) << line;
        EXPECT_NE(result.error.find("ist keine IP-Adresse"), std::string::npos) << result.error;
    }
}

}  // namespace
}  // namespace sipgw
