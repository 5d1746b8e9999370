// The NetBIOS commands on this computer's interfaces, with the datagrams caught by a loopback
// listener and read back by Wireshark's NetBIOS datagram dissector.
#include "platform/netbios_over_tcp_ip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/netbios_datagram.h"
#include "platform/netbios_name_table.h"
#include "platform/network_adapters.h"
#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/udp_listener.h"

namespace {

constexpr const char* kTshark = "/usr/bin/tshark";

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string trimmedName(const platform::NetbiosName& name) {
    const std::string text(name.begin(), name.end() - 1);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

class NetbiosOverTcpIpTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(listener_.valid());
        setenv("TELVANTA_NETBIOS_TARGET", listener_.address().c_str(), 1);
    }
    void TearDown() override { unsetenv("TELVANTA_NETBIOS_TARGET"); }

    // The group name and its number in adapter 0's name table.
    platform::NetbiosNameEntry groupName() {
        std::vector<platform::NetbiosNameEntry> names;
        EXPECT_EQ(netbios_.adapterStatus(0, names), platform::NetbiosResult::Ok);
        for (const platform::NetbiosNameEntry& entry : names) {
            if ((entry.flags & platform::kGroupNameFlag) != 0) {
                return entry;
            }
        }
        ADD_FAILURE() << "no group name";
        return {};
    }

    testing_support::UdpListener listener_;
    platform::NetbiosOverTcpIp netbios_;
};

TEST_F(NetbiosOverTcpIpTest, AdaptersAreTheInterfacesWithTheLoopbackLast) {
    std::vector<int> adapters;
    ASSERT_EQ(netbios_.enumerateAdapters(adapters), platform::NetbiosResult::Ok);
    const std::vector<platform::NetworkAdapter> interfaces = platform::networkAdapters();
    ASSERT_FALSE(interfaces.empty()) << "the loopback interface is always there";
    ASSERT_EQ(adapters.size(), interfaces.size());
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        EXPECT_EQ(adapters[i], static_cast<int>(i));
    }
    EXPECT_EQ(interfaces.back().address >> 24, 127u);
    EXPECT_EQ(interfaces.back().broadcastAddress, 0x7FFFFFFFu);
}

TEST_F(NetbiosOverTcpIpTest, NameTableHoldsTheHostAndTheWorkgroupOnEveryAdapter) {
    std::vector<platform::NetbiosNameEntry> names;
    ASSERT_EQ(netbios_.adapterStatus(0, names), platform::NetbiosResult::Ok);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].name,
              platform::netbiosName(platform::hostName().substr(0, platform::hostName().find('.')),
                                    platform::kWorkstationSuffix));
    EXPECT_EQ(names[1].name,
              platform::netbiosName(platform::workgroupName(platform::kSambaConfigurationFile),
                                    platform::kWorkstationSuffix));

    std::vector<int> adapters;
    ASSERT_EQ(netbios_.enumerateAdapters(adapters), platform::NetbiosResult::Ok);
    std::vector<platform::NetbiosNameEntry> untouched = names;
    EXPECT_EQ(netbios_.adapterStatus(static_cast<int>(adapters.size()), untouched),
              platform::NetbiosResult::InvalidAdapter);
    EXPECT_EQ(untouched.size(), names.size()) << "written only on success";
}

TEST_F(NetbiosOverTcpIpTest, BroadcastReachesTheListenerAsAWholeDatagram) {
    const platform::NetbiosNameEntry group = groupName();
    const std::string userData = "sAPC1:4711: Anruf";
    ASSERT_EQ(netbios_.sendBroadcastDatagram(0, group.number, bytesOf(userData)),
              platform::NetbiosResult::Ok);
    const auto datagram = listener_.receive();
    ASSERT_TRUE(datagram.has_value());
    const std::vector<std::uint8_t> expected = platform::encodeBroadcastDatagram(
        {1, platform::networkAdapters().front().address, platform::kNetbiosDatagramPort},
        group.name, platform::broadcastNetbiosName(), bytesOf(userData));
    EXPECT_EQ(*datagram, expected);
}

struct RefusedCase {
    const char* name;
    std::uint8_t nameNumber;
    std::size_t size;
    const char* target;
    platform::NetbiosResult result;
};

const RefusedCase kRefusedCases[] = {
    {"name_number_zero", 0, 10, nullptr, platform::NetbiosResult::InvalidNameNumber},
    {"unknown_name_number", 9, 10, nullptr, platform::NetbiosResult::InvalidNameNumber},
    {"more_than_a_datagram_carries", 2, 513, nullptr, platform::NetbiosResult::BufferLength},
    {"target_off_the_loopback", 2, 10, "192.0.2.1:138", platform::NetbiosResult::SystemError},
    {"target_without_port", 2, 10, "127.0.0.1", platform::NetbiosResult::SystemError},
};

class NetbiosRefusedSend : public NetbiosOverTcpIpTest,
                           public testing::WithParamInterface<RefusedCase> {};

TEST_P(NetbiosRefusedSend, SendsNothing) {
    if (GetParam().target != nullptr) {
        setenv("TELVANTA_NETBIOS_TARGET", GetParam().target, 1);
    }
    const std::string userData(GetParam().size, 'x');
    EXPECT_EQ(netbios_.sendBroadcastDatagram(0, GetParam().nameNumber, bytesOf(userData)),
              GetParam().result);
    // A datagram sent now is the first the listener gets.
    setenv("TELVANTA_NETBIOS_TARGET", listener_.address().c_str(), 1);
    ASSERT_EQ(netbios_.sendBroadcastDatagram(0, 2, bytesOf("sAX:marker")),
              platform::NetbiosResult::Ok);
    const auto datagram = listener_.receive();
    ASSERT_TRUE(datagram.has_value());
    EXPECT_EQ(testing_support::datagramUserData(*datagram), "sAX:marker");
}

INSTANTIATE_TEST_SUITE_P(Cases, NetbiosRefusedSend, testing::ValuesIn(kRefusedCases),
                         testing_support::caseName<RefusedCase>);

TEST(NetbiosNameTable, HostNameUpToItsFirstDotAndTheWorkgroupAsGroupName) {
    const std::vector<platform::NetbiosNameEntry> names =
        platform::netbiosNameTable("vm7.example.org", "Buero");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(trimmedName(names[0].name), "VM7");
    EXPECT_EQ(names[0].flags, platform::kRegisteredNameFlag);
    EXPECT_EQ(trimmedName(names[1].name), "BUERO");
    EXPECT_EQ(names[1].flags, platform::kGroupNameFlag | platform::kRegisteredNameFlag);
    EXPECT_NE(names[0].number, names[1].number);
}

TEST(NetbiosNameTable, WorkgroupFromTheSambaConfigurationOrTheDefault) {
    testing_support::TemporaryDirectory directory;
    directory.write("smb.conf",
                    "# shares\n[global]\n   workgroup = KANZLEI\n   server string = %h\n");
    EXPECT_EQ(platform::workgroupName(directory.file("smb.conf")), "KANZLEI");
    directory.write("empty.conf", "[global]\n   workgroup =\n");
    EXPECT_EQ(platform::workgroupName(directory.file("empty.conf")), "WORKGROUP");
    EXPECT_EQ(platform::workgroupName(directory.file("missing.conf")), "WORKGROUP");
}

// ---- Wireshark's dissector ------------------------------------------------------------

void appendLittleEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

void appendBigEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// A capture file of one raw IPv4 packet carrying the datagram from and to UDP port 138, as
// it would cross the LAN.
std::string captureFile(const std::vector<std::uint8_t>& datagram, std::uint32_t source) {
    constexpr std::uint32_t kRawIpLinkType = 101;
    std::string udp;
    appendBigEndian(udp, platform::kNetbiosDatagramPort, 2);
    appendBigEndian(udp, platform::kNetbiosDatagramPort, 2);
    appendBigEndian(udp, static_cast<std::uint32_t>(8 + datagram.size()), 2);
    appendBigEndian(udp, 0, 2);  // no checksum
    udp.append(datagram.begin(), datagram.end());
    std::string ip = "\x45";
    ip += '\0';
    appendBigEndian(ip, static_cast<std::uint32_t>(20 + udp.size()), 2);
    appendBigEndian(ip, 0, 4);  // identification, no fragments
    ip += '\x40';               // time to live
    ip += '\x11';               // UDP
    appendBigEndian(ip, 0, 2);  // checksum, not checked by the dissector
    appendBigEndian(ip, source, 4);
    appendBigEndian(ip, 0xFFFFFFFF, 4);
    ip += udp;

    std::string file;
    appendLittleEndian(file, 0xA1B2C3D4, 4);
    appendLittleEndian(file, 2, 2);
    appendLittleEndian(file, 4, 2);
    appendLittleEndian(file, 0, 8);  // time zone and accuracy
    appendLittleEndian(file, 65535, 4);
    appendLittleEndian(file, kRawIpLinkType, 4);
    appendLittleEndian(file, 0, 8);  // time stamp
    appendLittleEndian(file, static_cast<std::uint32_t>(ip.size()), 4);
    appendLittleEndian(file, static_cast<std::uint32_t>(ip.size()), 4);
    return file + ip;
}

std::string commandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        output += buffer.data();
    }
    pclose(pipe);
    return output;
}

std::string hexText(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
        text += digits;
    }
    return text;
}

TEST_F(NetbiosOverTcpIpTest, WiresharkReadsTheSentDatagram) {
    if (access(kTshark, X_OK) != 0) {
        GTEST_SKIP() << "tshark is not installed";
    }
    const platform::NetbiosNameEntry group = groupName();
    const std::string userData = "sAPC1:4711: Anruf von M\x81ller";
    ASSERT_EQ(netbios_.sendBroadcastDatagram(0, group.number, bytesOf(userData)),
              platform::NetbiosResult::Ok);
    const auto datagram = listener_.receive();
    ASSERT_TRUE(datagram.has_value());
    const std::uint32_t source = platform::networkAdapters().front().address;

    testing_support::TemporaryDirectory directory;
    directory.write("lan.pcap", captureFile(*datagram, source));
    const std::string fields = commandOutput(
        "HOME=" + directory.path() + " " + kTshark + " -r " + directory.file("lan.pcap") +
        " -T fields -E separator='|' -e nbdgm.type -e nbdgm.first -e nbdgm.next"
        " -e nbdgm.node_type -e nbdgm.dgram_id -e nbdgm.src.ip -e nbdgm.src.port"
        " -e nbdgm.dgram_len -e nbdgm.pkt_offset -e nbdgm.source_name"
        " -e nbdgm.destination_name -e data.data 2>/dev/null");
    const std::string sourceAddress =
        std::to_string(source >> 24) + "." + std::to_string((source >> 16) & 0xFF) + "." +
        std::to_string((source >> 8) & 0xFF) + "." + std::to_string(source & 0xFF);
    EXPECT_EQ(fields, "18|1|0|0|0x0001|" + sourceAddress + "|138|" +
                          std::to_string(2 * 34 + userData.size()) + "|0|" +
                          trimmedName(group.name) + "<00>|*<20>|" + hexText(userData) + "\n");
}

}  // namespace
