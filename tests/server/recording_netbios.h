// NetBIOS for tests: answers the three commands from a name table of its own and records
// every command and every datagram.
#pragma once

#include <string>
#include <vector>

#include "platform/netbios.h"

namespace testing_support {

class RecordingNetbios : public platform::Netbios {
public:
    struct Datagram {
        int adapter = 0;
        std::uint8_t nameNumber = 0;
        std::string userData;
    };

    platform::NetbiosResult enumerateAdapters(std::vector<int>& adapters) override {
        commands.push_back("enumerate");
        if (enumerateResult == platform::NetbiosResult::Ok) {
            adapters = {0, 1};
        }
        return enumerateResult;
    }

    platform::NetbiosResult adapterStatus(int adapter,
                                          std::vector<platform::NetbiosNameEntry>& names) override {
        commands.push_back("status " + std::to_string(adapter));
        if (adapter < 0 || adapter > 1) {
            return platform::NetbiosResult::InvalidAdapter;
        }
        names = nameTable;
        return platform::NetbiosResult::Ok;
    }

    // Refuses name number 0, as NetBIOS does.
    platform::NetbiosResult sendBroadcastDatagram(int adapter, std::uint8_t nameNumber,
                                                  std::span<const std::uint8_t> data) override {
        commands.push_back("send");
        sent.push_back({adapter, nameNumber, std::string(data.begin(), data.end())});
        return nameNumber == 0 ? platform::NetbiosResult::InvalidNameNumber : sendResult;
    }

    // The user data of every datagram, in order.
    std::vector<std::string> userData() const {
        std::vector<std::string> texts;
        for (const Datagram& datagram : sent) {
            texts.push_back(datagram.userData);
        }
        return texts;
    }

    // A workstation's table: its own name (number 1) and its workgroup (number 2).
    std::vector<platform::NetbiosNameEntry> nameTable = {
        {platform::netbiosName("VM", 0), 1, platform::kRegisteredNameFlag},
        {platform::netbiosName("WORKGROUP", 0), 2,
         platform::kGroupNameFlag | platform::kRegisteredNameFlag},
    };
    platform::NetbiosResult enumerateResult = platform::NetbiosResult::Ok;
    platform::NetbiosResult sendResult = platform::NetbiosResult::Ok;
    std::vector<std::string> commands;
    std::vector<Datagram> sent;
};

}  // namespace testing_support
