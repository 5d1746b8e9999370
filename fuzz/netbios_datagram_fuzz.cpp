// The LAN call notification's datagrams: target station, call texts and the adapter's names
// taken from any input, turned by the server into user data and encoded as NetBIOS
// broadcast datagrams, which must keep to their layout.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_directory.h"
#include "platform/netbios.h"
#include "platform/netbios_datagram.h"
#include "server/lan/lan_notification.h"

namespace {

// Caps each string taken from the input; only the last one, text, takes all the bytes left over.
constexpr std::size_t kMaximumText = 1024;

// Reads bytes 10 and 11 as a big-endian length of everything after the header, so the datagram
// needs at least 12 bytes. With 3 bytes of user data the field must be 2 *
// kEncodedNetbiosNameLength + 3 and the whole datagram kNetbiosDatagramHeaderLength bytes longer
// than that.
void checkDatagram(const std::vector<std::uint8_t>& datagram, std::size_t userDataSize) {
    const std::size_t lengthAfterOffset = (datagram[10] << 8) | datagram[11];
    if (datagram.size() != platform::kNetbiosDatagramHeaderLength + lengthAfterOffset ||
        lengthAfterOffset != 2 * platform::kEncodedNetbiosNameLength + userDataSize) {
        __builtin_trap();  // the length field counts the names and the user data
    }
}

// NetBIOS over TCP/IP as far as the datagram: one adapter whose group name comes from the
// input, the datagram encoded and checked instead of sent.
class EncodingNetbios final : public platform::Netbios {
public:
    explicit EncodingNetbios(platform::NetbiosName groupName) : groupName_(groupName) {}

    // Exactly one adapter, numbered 0, so the server has only this adapter to look at.
    platform::NetbiosResult enumerateAdapters(std::vector<int>& adapters) override {
        adapters = {0};
        return platform::NetbiosResult::Ok;
    }
    platform::NetbiosResult adapterStatus(int,
                                          std::vector<platform::NetbiosNameEntry>& names) override {
        // The group name is registered under name number 1, the only number sendBroadcastDatagram
        // accepts.
        names = {{groupName_, 1, platform::kGroupNameFlag | platform::kRegisteredNameFlag}};
        return platform::NetbiosResult::Ok;
    }
    platform::NetbiosResult sendBroadcastDatagram(int, std::uint8_t nameNumber,
                                                  std::span<const std::uint8_t> userData) override {
        // Refuses any other name number, as a sender that used a name it did not get from
        // adapterStatus would be refused.
        if (nameNumber != 1) {
            return platform::NetbiosResult::InvalidNameNumber;
        }
        // Refuses too-long user data before encoding, so checkDatagram only meets user data within
        // kMaximumDatagramUserData.
        if (userData.size() > platform::kMaximumDatagramUserData) {
            return platform::NetbiosResult::BufferLength;
        }
        // Encodes what would go out, sent from the adapter's group name to the broadcast name, and
        // checks its length field.
        checkDatagram(platform::encodeBroadcastDatagram({1, 0x7F000001}, groupName_,
                                                        platform::broadcastNetbiosName(), userData),
                      userData.size());
        return platform::NetbiosResult::Ok;
    }

private:
    platform::NetbiosName groupName_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // FuzzedDataProvider hands out the bytes in the order of these calls, so reordering them
    // changes what every stored input means.
    FuzzedDataProvider input(data, size);
    const std::string target = input.ConsumeRandomLengthString(kMaximumText);
    const std::string groupName = input.ConsumeRandomLengthString(kMaximumText);
    const std::uint8_t suffix = input.ConsumeIntegral<std::uint8_t>();
    const std::string station = input.ConsumeRandomLengthString(kMaximumText);
    const std::string number = input.ConsumeRandomLengthString(kMaximumText);
    const std::string name = input.ConsumeRandomLengthString(kMaximumText);
    const std::string text = input.ConsumeRemainingBytesAsString();

    // A fresh, empty win.ini for each input, so one input's NetBios entry never carries over to
    // the next.
    const platform::ProfileFile winIni(fuzzing::scratchFile("win.ini", ""));
    // When the input's target cannot be written, a plain name is stored instead, so the
    // notification still has a NetBios entry.
    if (!winIni.writeString("Telvanta", "NetBios", target)) {
        [[maybe_unused]] const bool written = winIni.writeString("Telvanta", "NetBios", "pc1");
    }
    // The group name and its suffix both come from the input.
    EncodingNetbios netbios(platform::netbiosName(groupName, suffix));
    server::LanNotification lan(winIni, netbios);
    // start comes before the announcements that follow it.
    lan.start(std::chrono::minutes(5));
    lan.announceCall(text);
    lan.announceCallBackDialling(station, number, name);
    lan.announceCallBackFailed(station, suffix);
    lan.lanSend(target, text);

    // Encodes directly as well, with the station and name taken as the datagram's two names and
    // the text cut to the largest user data allowed.
    const std::size_t userDataSize = std::min(text.size(), platform::kMaximumDatagramUserData);
    const auto userData = reinterpret_cast<const std::uint8_t*>(text.data());
    checkDatagram(platform::encodeBroadcastDatagram({}, platform::netbiosName(station, suffix),
                                                    platform::netbiosName(name, suffix),
                                                    {userData, userDataSize}),
                  userDataSize);
    return 0;
}
