// LAN call notification: the server tells the workstations of the LAN about calls and
// events by NetBIOS broadcast datagrams, each "sA" + a target name in capitals + ":" + a
// one-line text, at most 499 bytes.
//
//   start                     reads win.ini "NetBios" (the target, up to 29 characters);
//                             when set, starts NetBIOS (lanInit), which switches the
//                             feature off for the run when it fails; a start more than a
//                             minute after the computer's: "Neustart des Telvanta-Servers ok"
//   announceUpdate            "Telvanta: Update wird eingespielt...."
//   announceCall              an incoming or forwarded call, in the call report's words
//   announceCallBackDialling  "Verbindungsaufbau für Sie mit %s (%s)"  to a call-back job's
//   announceCallBackFailed    "Nicht erreichbar (%04X:%s)"             own station
//
// Nothing is sent while the feature is off, and no NetBIOS command is given at all
// without a target. The texts of calls and jobs go out in code page 850, which the
// workstations show; the restart and update texts as they are. A failed send is ignored.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/netbios.h"
#include "platform/profile_file.h"

namespace server {

class LanNotification {
public:
    // winIni holds "NetBios" and "PopupLanAdapter".
    LanNotification(platform::ProfileFile winIni, platform::Netbios& netbios);

    // At the server's start, once CAPI runs; uptime is the computer's.
    void start(std::chrono::milliseconds uptime);
    bool isOn() const { return !target_.empty(); }

    // Reads "PopupLanAdapter" and takes the adapter's first group name as the sender; true
    // when the adapter answers and has a registered name.
    [[nodiscard]] bool lanInit();
    // Broadcasts "sA" + target in capitals + ":" + text, cut to 499 bytes; true when
    // NetBIOS took it.
    bool lanSend(std::string_view target, std::string_view text);
    // The answer of NetBIOS to the last send.
    platform::NetbiosResult lastSendResult() const { return lastSendResult_; }

    void announceUpdate();
    void announceCall(std::string_view text);
    // A call-back job begins dialling the person who asked for it; number and name are
    // those of the party they will be connected to.
    void announceCallBackDialling(std::string_view station, std::string_view number,
                                  std::string_view name);
    // A call-back call failed for a CAPI reason.
    void announceCallBackFailed(std::string_view station, unsigned reason);

    // The datagram's user data fills NetBIOS's 500-byte work buffer with a terminator.
    static constexpr std::size_t kDatagramLimit = 499;
    static constexpr std::size_t kTargetLimit = 29;  // characters
    // A server started later than this after the computer is a restart, not a boot.
    static constexpr std::chrono::milliseconds kBootTime{60000};
    // NetBIOS counts at most this many names in an adapter's name table.
    static constexpr int kNameTableLimit = 16;

private:
    // The text in code page 850 to a station, while the feature is on.
    void sendConverted(std::string_view station, std::string_view text);

    platform::ProfileFile winIni_;
    platform::Netbios& netbios_;
    std::string target_;
    int adapter_ = 0;
    // Name number 0 stands for no group name, which NetBIOS refuses to send under.
    std::uint8_t groupNameNumber_ = 0;
    platform::NetbiosResult lastSendResult_ = platform::NetbiosResult::Ok;
};

}  // namespace server
