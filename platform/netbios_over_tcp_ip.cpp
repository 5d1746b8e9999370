// The NetBIOS commands on network interfaces and UDP.
#include "netbios_over_tcp_ip.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/descriptor_io.h"
#include "platform/netbios_datagram.h"
#include "platform/netbios_name_table.h"
#include "platform/network_adapters.h"

namespace platform {
namespace {

constexpr std::uint32_t kLoopbackNetwork = 0x7F000000;  // 127.0.0.0/8
constexpr std::uint32_t kLoopbackMask = 0xFF000000;

sockaddr_in socketAddress(std::uint32_t address, std::uint16_t port) {
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = htonl(address);
    result.sin_port = htons(port);
    return result;
}

// The loopback address and port of a "127.x.y.z:PORT" text, or nothing.
std::optional<sockaddr_in> loopbackTarget(std::string_view text) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string host(text.substr(0, colon));
    const std::string_view portText = text.substr(colon + 1);
    in_addr address{};
    unsigned port = 0;
    const auto [end, error] =
        std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (inet_pton(AF_INET, host.c_str(), &address) != 1 || error != std::errc() ||
        end != portText.data() + portText.size() || port == 0 || port > 0xFFFF ||
        (ntohl(address.s_addr) & kLoopbackMask) != kLoopbackNetwork) {
        return std::nullopt;
    }
    return socketAddress(ntohl(address.s_addr), static_cast<std::uint16_t>(port));
}

// Where the datagrams of an adapter go: its broadcast address, or the test's override.
std::optional<sockaddr_in> destination(const NetworkAdapter& adapter) {
    if (const char* target = std::getenv("TELVANTA_NETBIOS_TARGET")) {
        return loopbackTarget(target);
    }
    return socketAddress(adapter.broadcastAddress, kNetbiosDatagramPort);
}

std::optional<NetworkAdapter> adapterByNumber(int number) {
    const std::vector<NetworkAdapter> adapters = networkAdapters();
    if (number < 0 || static_cast<std::size_t>(number) >= adapters.size()) {
        return std::nullopt;
    }
    return adapters[static_cast<std::size_t>(number)];
}

std::vector<NetbiosNameEntry> currentNameTable() {
    return netbiosNameTable(hostName(), workgroupName(kSambaConfigurationFile));
}

bool sendTo(const sockaddr_in& target, std::span<const std::uint8_t> bytes) {
    const Descriptor socketDescriptor(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const int enabled = 1;
    if (!socketDescriptor.valid() || setsockopt(socketDescriptor.get(), SOL_SOCKET, SO_BROADCAST,
                                                &enabled, sizeof enabled) != 0) {
        return false;
    }
    const ssize_t sent = sendto(socketDescriptor.get(), bytes.data(), bytes.size(), 0,
                                reinterpret_cast<const sockaddr*>(&target), sizeof target);
    return sent == static_cast<ssize_t>(bytes.size());
}

}  // namespace

NetbiosResult NetbiosOverTcpIp::enumerateAdapters(std::vector<int>& adapters) {
    const std::size_t count = networkAdapters().size();
    adapters.clear();
    for (std::size_t number = 0; number < count; ++number) {
        adapters.push_back(static_cast<int>(number));
    }
    return NetbiosResult::Ok;
}

NetbiosResult NetbiosOverTcpIp::adapterStatus(int adapter, std::vector<NetbiosNameEntry>& names) {
    if (!adapterByNumber(adapter)) {
        return NetbiosResult::InvalidAdapter;
    }
    names = currentNameTable();
    return NetbiosResult::Ok;
}

NetbiosResult NetbiosOverTcpIp::sendBroadcastDatagram(int adapter, std::uint8_t nameNumber,
                                                      std::span<const std::uint8_t> userData) {
    const std::optional<NetworkAdapter> sender = adapterByNumber(adapter);
    if (!sender) {
        return NetbiosResult::InvalidAdapter;
    }
    const std::vector<NetbiosNameEntry> names = currentNameTable();
    const auto source =
        std::find_if(names.begin(), names.end(),
                     [&](const NetbiosNameEntry& entry) { return entry.number == nameNumber; });
    if (source == names.end()) {
        return NetbiosResult::InvalidNameNumber;
    }
    if (userData.size() > kMaximumDatagramUserData) {
        return NetbiosResult::BufferLength;
    }
    const std::optional<sockaddr_in> target = destination(*sender);
    if (!target) {
        return NetbiosResult::SystemError;
    }
    const std::vector<std::uint8_t> datagram =
        encodeBroadcastDatagram({nextDatagramId_++, sender->address, kNetbiosDatagramPort},
                                source->name, broadcastNetbiosName(), userData);
    return sendTo(*target, datagram) ? NetbiosResult::Ok : NetbiosResult::SystemError;
}

}  // namespace platform
