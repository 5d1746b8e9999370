// The audio's delay through the real tvsipgw, and its processor time per call-second.
//
// TELVANTA_SIPGW_BENCH_CALLS (default 4) SIP callers, each two UDP sockets (signalling
// and RTP), call the gateway; a libcapi20 application answers them and opens their B3
// connections. For TELVANTA_SIPGW_BENCH_SECONDS (default 5) both sides of every call talk
// at once, a packet every 20 ms:
// - uplink: from an RTP packet sent to the gateway to its bytes arriving at the
//   application in a DATA_B3_IND (the jitter buffer's start and the packet clock in it);
// - downlink: from a DATA_B3_REQ to its bytes arriving in an RTP packet.
// Each packet's bytes carry one value, by which the receiver finds the packet. The
// gateway's user and system time over the talk (SIP, RTP, RTCP, the jitter buffer and the
// CAPI side together), from /proc, gives the processor time per call-second.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "capiserver/capi_codes.h"
#include "sipgw/line_audio.h"
#include "tests/sim/capi_client.h"
#include "tests/sipgw/gateway_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using sim_test::CapiClient;
using sim_test::Received;

using capiserver::subcommand::kConfirmation;
using capiserver::subcommand::kIndication;
using capiserver::subcommand::kRequest;
using capiserver::subcommand::kResponse;
// At 8000 samples a second, a 20 ms A-law packet holds 160 bytes. The same number is the RTP
// timestamp's step per packet.
constexpr std::size_t kPacketBytes = 160;
constexpr std::size_t kRtpHeaderBytes = 12;
constexpr std::uint8_t kAlawPayloadType = 8;
constexpr auto kPacketTime = std::chrono::milliseconds(20);
// Packet values run from 1 to 250 and then again: five seconds apart, far beyond any delay.
constexpr int kValues = 250;

class UdpSocket {
public:
    // Binding to loopback port 0 lets the system pick a free port; getsockname then reads the
    // chosen port back.
    UdpSocket() {
        descriptor_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        ::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~UdpSocket() { ::close(descriptor_); }
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    std::uint16_t port() const { return port_; }

    void sendTo(std::uint16_t port, const std::string& datagram) const {
        const sockaddr_in address = loopback(port);
        ::sendto(descriptor_, datagram.data(), datagram.size(), 0,
                 reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }

    // A datagram waiting now, if any.
    std::optional<std::string> receiveWaiting() const {
        std::array<char, 4096> buffer{};
        // MSG_DONTWAIT makes recv return at once. Both an empty queue (-1) and a zero-length
        // datagram give no result, and longer datagrams are cut to the 4096-byte buffer.
        const ssize_t size = ::recv(descriptor_, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (size <= 0) {
            return std::nullopt;
        }
        return std::string(buffer.data(), static_cast<std::size_t>(size));
    }

    // The next datagram holding `text`, waiting at most `limit`.
    std::optional<std::string> receiveHolding(const std::string& text,
                                              std::chrono::milliseconds limit) const {
        const auto deadline = Clock::now() + limit;
        // A datagram without `text` is dropped, and the next one is read without pausing. Only
        // when nothing is waiting does the loop sleep 1 ms before it checks the deadline again.
        while (Clock::now() < deadline) {
            if (std::optional<std::string> datagram = receiveWaiting()) {
                if (datagram->find(text) != std::string::npos) {
                    return datagram;
                }
                continue;
            }
            ::usleep(1000);
        }
        return std::nullopt;
    }

private:
    static sockaddr_in loopback(std::uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return address;
    }

    int descriptor_ = -1;
    std::uint16_t port_ = 0;
};

// INVITE and ACK share these headers. Via, From, Contact and Call-ID all carry the caller's
// signalling port, so each call's dialogue is distinct. The To tag is added only when given: empty
// for the INVITE, the gateway's tag for the ACK. The block ends with one CRLF, so the caller
// appends the rest and the blank line.
std::string sipHeaders(const std::string& requestLine, const std::string& method,
                       std::uint16_t ourPort, const std::string& toTag, int sequence) {
    return requestLine + "\r\nVia: SIP/2.0/UDP 127.0.0.1:" + std::to_string(ourPort) +
           ";branch=z9hG4bK-bench-" + method +
           "\r\nFrom: <sip:0301234567@127.0.0.1:" + std::to_string(ourPort) +
           ">;tag=bench\r\nTo: <sip:4711@127.0.0.1>" + (toTag.empty() ? "" : ";tag=" + toTag) +
           "\r\nCall-ID: delay-bench-" + std::to_string(ourPort) +
           "@127.0.0.1\r\nCSeq: " + std::to_string(sequence) + " " + method +
           "\r\nContact: <sip:0301234567@127.0.0.1:" + std::to_string(ourPort) +
           ">\r\nMax-Forwards: 70\r\n";
}

// The 12-byte header puts payload type 8 in the second byte, then sequence, timestamp and a fixed
// SSRC, each big-endian. The payload is 160 copies of value, so any payload byte identifies the
// packet.
std::string rtpPacket(std::uint16_t sequence, std::uint32_t timestamp, char value) {
    std::string packet(kRtpHeaderBytes, '\0');
    packet[0] = static_cast<char>(0x80);
    packet[1] = static_cast<char>(kAlawPayloadType);
    packet[2] = static_cast<char>(sequence >> 8);
    packet[3] = static_cast<char>(sequence & 0xFF);
    for (int i = 0; i < 4; ++i) {
        // Bytes come out high first, shifted down by 24, 16, 8 and 0 bits; timestamp 480 gives 00
        // 00 01 E0.
        packet[4 + i] = static_cast<char>(timestamp >> (24 - 8 * i));
        packet[8 + i] = static_cast<char>(0x4711BE7F >> (24 - 8 * i));
    }
    return packet + std::string(kPacketBytes, value);
}

// User and system time of a process in milliseconds.
double processorMilliseconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command's closing parenthesis: state is the 3rd, utime the 14th.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    // Splitting after the last ')' keeps a command name that has spaces from shifting fields.
    // fields[0] is the state (field 3), so index 11 is utime (field 14) and index 12 is stime
    // (field 15).
    std::vector<std::string> fields{std::istream_iterator<std::string>(rest), {}};
    constexpr std::size_t kUserTime = 11;
    constexpr std::size_t kSystemTime = 12;
    // A stat text with too few fields yields 0 ms instead of indexing past the end.
    if (fields.size() <= kSystemTime) {
        return 0;
    }
    const double ticks = std::stod(fields[kUserTime]) + std::stod(fields[kSystemTime]);
    // Clock ticks to milliseconds: 250 ticks at 100 ticks a second give 2500 ms.
    return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

struct Delays {
    std::vector<double> milliseconds;

    void add(Clock::duration delay) {
        milliseconds.push_back(std::chrono::duration<double, std::milli>(delay).count());
    }
    void print(const char* name) {
        if (milliseconds.empty()) {
            std::printf("%s: keine Pakete angekommen\n", name);
            return;
        }
        // Sorting in place lets percentiles be read by index. at(share) takes share × (count − 1),
        // rounded down: with 250 delays the median is index 124 and 95 % is index 236.
        std::sort(milliseconds.begin(), milliseconds.end());
        const auto at = [&](double share) {
            return milliseconds[static_cast<std::size_t>(share * (milliseconds.size() - 1))];
        };
        std::printf("%s: %zu Pakete, Verzögerung Median %.1f ms, 95 %% %.1f ms, max %.1f ms\n",
                    name, milliseconds.size(), at(0.5), at(0.95), milliseconds.back());
    }
};

// Prints the error followed by the gateway's collected output, and yields 1 as main's exit status.
int fail(const std::string& text, const sipgw_test::GatewayFixture& gateway) {
    std::fprintf(stderr, "%s\n%s", text.c_str(), gateway.output().c_str());
    return 1;
}

// An unset variable gives the fallback unchanged. A set one is read with atoi and clamped to
// 1..highest, so non-numeric text counts as 1 and 5000 seconds as 3600.
int setting(const char* name, int fallback, int highest) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::clamp(std::atoi(text), 1, highest) : fallback;
}

// One call of the bench: the caller's sockets and what each side sent when.
struct BenchCall {
    // Each call has its own pair of sockets, so their ports tell the calls apart in the SIP
    // headers and in RTP.
    UdpSocket signalling;
    UdpSocket media;
    // Read from the m=audio line of the gateway's 200 OK; uplink RTP is sent to it.
    std::uint16_t gatewayRtpPort = 0;
    // Taken from CONNECT_B3 in placeCall; main maps incoming CAPI messages back to their call by
    // it.
    std::uint32_t ncci = 0;
    std::map<char, Clock::time_point> sentUp;    // by the value in the line's bit order
    std::map<char, Clock::time_point> sentDown;  // by the value on the wire
    std::uint16_t sequence = 1;
    std::uint16_t handle = 1;
    // DATA_B3_REQ still awaiting confirmation. Main sends down only while this is below 7, and
    // lowers it on each confirmation.
    int unconfirmed = 0;
};

// INVITE with the call's RTP port, the application's answer, the 200 and the ACK, and the
// B3 connection; an error text, empty when the call is up.
std::string placeCall(BenchCall& call, CapiClient& client, std::uint16_t sipPort) {
    // Offers only payload 8, PCMA at 8000 Hz, at the call's media port.
    const std::string offer =
        "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
        "m=audio " +
        std::to_string(call.media.port()) + " RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\n";
    call.signalling.sendTo(
        sipPort,
        sipHeaders("INVITE sip:4711@127.0.0.1 SIP/2.0", "INVITE", call.signalling.port(), "", 1) +
            "Content-Type: application/sdp\r\nContent-Length: " + std::to_string(offer.size()) +
            "\r\n\r\n" + offer);
    // The INVITE must produce a CONNECT_IND within 3 s. Its PLCI addresses the application's
    // CONNECT_RESP.
    auto offered = client.expect(CAPI_CONNECT, kIndication, std::chrono::seconds(3));
    if (offered == nullptr) {
        return "kein CONNECT_IND";
    }
    const std::uint32_t plci = offered->cmsg.adr.adrPLCI;
    _cmsg accept = client.message(CAPI_CONNECT, kResponse, offered->number(), plci);
    accept.B1protocol = 1;
    accept.B2protocol = 1;
    client.put(accept);
    // The 200 OK is awaited only after CONNECT_RESP has been sent.
    const std::optional<std::string> answer =
        call.signalling.receiveHolding("SIP/2.0 200 OK", std::chrono::seconds(3));
    std::smatch tag;
    std::smatch port;
    // The 200 OK must carry a To tag, which the ACK needs, and an m=audio port, where uplink RTP
    // goes.
    if (!answer || !std::regex_search(*answer, tag, std::regex("To: [^\r\n]*;tag=([^;\r\n]+)")) ||
        !std::regex_search(*answer, port, std::regex("m=audio ([0-9]+)"))) {
        return "kein 200 OK mit SDP";
    }
    call.gatewayRtpPort = static_cast<std::uint16_t>(std::stoi(port[1]));
    // The ACK reuses the INVITE's CSeq 1 and carries the gateway's To tag.
    call.signalling.sendTo(sipPort, sipHeaders("ACK sip:4711@127.0.0.1 SIP/2.0", "ACK",
                                               call.signalling.port(), tag[1], 1) +
                                        "Content-Length: 0\r\n\r\n");
    // Every CAPI message is answered until CONNECT_B3_ACTIVE arrives. The NCCI comes from
    // CONNECT_B3, and 3 s without any message ends the wait with an error text.
    while (auto message = client.next(std::chrono::seconds(3))) {
        client.respond(*message);
        if (message->command() == CAPI_CONNECT_B3) {
            call.ncci = message->cmsg.adr.adrNCCI;
        }
        if (message->command() == CAPI_CONNECT_B3_ACTIVE) {
            return {};
        }
    }
    return "keine B3-Verbindung";
}

}  // namespace

int main() {
    constexpr int kMostCalls = 30;
    const int seconds = setting("TELVANTA_SIPGW_BENCH_SECONDS", 5, 3600);
    const int callCount = setting("TELVANTA_SIPGW_BENCH_CALLS", 4, kMostCalls);
    sipgw_test::GatewayFixture gateway(0, 0600, "", "127.0.0.1", callCount);
    if (!gateway.start()) {
        return fail("tvsipgw startet nicht", gateway);
    }
    // The gateway's CAPI port goes into .capi20rc in the fixture's home directory, and HOME points
    // there before the client is created and registers.
    gateway.directory.write("home/.capi20rc",
                            "REMOTE rcapi 127.0.0.1 " + std::to_string(gateway.capiPort) + "\n");
    ::setenv("HOME", gateway.directory.file("home").c_str(), 1);
    CapiClient client;
    // A nonzero result from registration ends the bench.
    if (client.registerApplication(static_cast<unsigned>(callCount)) != 0) {
        return fail("CAPI-Anmeldung misslungen", gateway);
    }
    _cmsg listen = client.message(CAPI_LISTEN, kRequest, 0, 1);
    listen.CIPmask = 1U << 16;
    client.put(listen);
    client.expect(CAPI_LISTEN, kConfirmation);
    // unique_ptr keeps each BenchCall at a fixed address while the vector grows, since byNcci
    // holds raw pointers and UdpSocket can't be copied.
    std::vector<std::unique_ptr<BenchCall>> calls;
    std::map<std::uint32_t, BenchCall*> byNcci;
    // Calls are placed one after another, and the first error text ends the bench.
    for (int i = 0; i < callCount; ++i) {
        calls.push_back(std::make_unique<BenchCall>());
        if (const std::string error = placeCall(*calls.back(), client, gateway.sipPort);
            !error.empty()) {
            return fail(error, gateway);
        }
        byNcci[calls.back()->ncci] = calls.back().get();
    }

    // Both sides of every call talk; every packet time one packet each way.
    Delays uplink;
    Delays downlink;
    // Taken after all calls are up, so call setup is not counted in the processor time.
    const double processorBefore = processorMilliseconds(gateway.process->pid());
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    // nextPacket advances by exactly 20 ms per packet rather than from now, so the schedule does
    // not drift. A late loop sends the missed packets on its next passes.
    auto nextPacket = start;
    for (int packet = 0; Clock::now() < end;) {
        if (Clock::now() >= nextPacket) {
            // Values run from 1 to 250: packet 0 sends 1, packet 249 sends 250, and packet 250
            // sends 1 again. Zero is never sent.
            const char value = static_cast<char>(1 + packet % kValues);
            const std::string line(kPacketBytes, value);
            for (const auto& call : calls) {
                call->media.sendTo(
                    call->gatewayRtpPort,
                    rtpPacket(call->sequence++, static_cast<std::uint32_t>(packet * kPacketBytes),
                              value));
                // Keyed in line bit order, because that is the form the application sees in
                // DATA_B3_IND.
                call->sentUp[sipgw::wireToLine(std::string(1, value))[0]] = Clock::now();
                // At most 7 DATA_B3_REQ per call wait for confirmation. While 7 are open, that
                // call sends nothing down in this packet time.
                if (call->unconfirmed < 7) {
                    client.putData(call->ncci, line, call->handle++);
                    // Keyed in wire bit order, because that is the form the bytes arrive in RTP.
                    call->sentDown[sipgw::lineToWire(line)[0]] = Clock::now();
                    ++call->unconfirmed;
                }
            }
            ++packet;
            nextPacket += kPacketTime;
        }
        // Drains each media socket without waiting. Only 172-byte datagrams whose payload type,
        // with the marker bit masked off, is 8 are measured, looked up by their first payload
        // byte.
        for (const auto& call : calls) {
            while (std::optional<std::string> received = call->media.receiveWaiting()) {
                if (received->size() == kRtpHeaderBytes + kPacketBytes &&
                    ((*received)[1] & 0x7F) == kAlawPayloadType) {
                    const auto found = call->sentDown.find((*received)[kRtpHeaderBytes]);
                    if (found != call->sentDown.end()) {
                        downlink.add(Clock::now() - found->second);
                    }
                }
            }
        }
        // Waiting at most 1 ms for CAPI traffic also paces the loop between packet times.
        auto message = client.next(std::chrono::milliseconds(1));
        if (message == nullptr) {
            continue;
        }
        // Only DATA_B3 messages for a known NCCI are measured; every indication is still answered
        // below.
        const auto owner = byNcci.find(message->cmsg.adr.adrNCCI);
        if (owner != byNcci.end() && message->command() == CAPI_DATA_B3) {
            BenchCall& call = *owner->second;
            if (message->subcommand() == kIndication) {
                const auto arrived = Clock::now();
                // One DATA_B3_IND may carry several packets' bytes. Each 160-byte slice is matched
                // by its first byte and gets the same arrival time.
                for (std::size_t offset = 0; offset < message->data.size();
                     offset += kPacketBytes) {
                    const auto found = call.sentUp.find(message->data[offset]);
                    if (found != call.sentUp.end()) {
                        uplink.add(arrived - found->second);
                    }
                }
            } else if (message->subcommand() == kConfirmation) {
                // A confirmation frees one of the call's 7 slots for DATA_B3_REQ.
                --call.unconfirmed;
            }
        }
        // Every indication gets a response; confirmations need none.
        if (message->subcommand() == kIndication) {
            client.respond(*message);
        }
    }
    const double processor = processorMilliseconds(gateway.process->pid()) - processorBefore;

    std::printf("tvsipgw, %d Gespräche über %d s, Pakete zu 20 ms in beide Richtungen\n", callCount,
                seconds);
    uplink.print("RTP -> DATA_B3_IND");
    downlink.print("DATA_B3_REQ -> RTP");
    // Call-seconds are seconds times calls, e.g. 5 × 4 = 20. processor / seconds / 10 turns
    // milliseconds per second into percent of one core: 50 ms over 5 s is 10 ms/s, or 1 %.
    const double callSeconds = static_cast<double>(seconds) * callCount;
    std::printf(
        "Prozessorzeit des Gateways: %.2f ms je Gesprächssekunde (%.2f %% eines Kerns "
        "bei %d Gesprächen)\n",
        processor / callSeconds, processor / seconds / 10.0, callCount);
    // The exit status is 1 when either direction measured no packet.
    return uplink.milliseconds.empty() || downlink.milliseconds.empty() ? 1 : 0;
}
