// The LAN notification's start, its NetBIOS commands and its messages.
#include "lan_notification.h"

#include <vector>

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "names/names_facade.h"
#include "platform/case_fold.h"
#include "platform/text_format.h"
#include "server/capi/capi_texts.h"

namespace server {

LanNotification::LanNotification(platform::ProfileFile winIni, platform::Netbios& netbios)
    : winIni_(std::move(winIni)), netbios_(netbios) {}

void LanNotification::start(std::chrono::milliseconds uptime) {
    target_ = settings::readSetting(winIni_, settings::winini::kNetBios, kTargetLimit + 1);
    if (target_.empty()) {
        return;
    }
    if (!lanInit()) {
        target_.clear();
        return;
    }
    if (uptime > kBootTime) {
        lanSend(target_, "Neustart des Telvanta-Servers ok");
    }
}

bool LanNotification::lanInit() {
    adapter_ = settings::readIntSetting(winIni_, settings::winini::kPopupLanAdapter);
    groupNameNumber_ = 0;
    std::vector<int> adapters;
    if (netbios_.enumerateAdapters(adapters) != platform::NetbiosResult::Ok) {
        return false;
    }
    std::vector<platform::NetbiosNameEntry> names;
    if (netbios_.adapterStatus(adapter_, names) != platform::NetbiosResult::Ok) {
        return false;
    }
    bool groupFound = false;
    int registered = 0;
    for (const platform::NetbiosNameEntry& entry : names) {
        if (!groupFound && (entry.flags & platform::kGroupNameFlag) != 0) {
            groupFound = true;
            groupNameNumber_ = entry.number;
        }
        if ((entry.flags & platform::kRegisteredNameFlag) != 0 && ++registered == kNameTableLimit) {
            break;
        }
    }
    return registered > 0;
}

bool LanNotification::lanSend(std::string_view target, std::string_view text) {
    std::string datagram = "sA" + platform::upperCase(target) + ":" + std::string(text);
    if (datagram.size() > kDatagramLimit) {
        datagram.resize(kDatagramLimit);
    }
    lastSendResult_ = netbios_.sendBroadcastDatagram(
        adapter_, groupNameNumber_,
        {reinterpret_cast<const std::uint8_t*>(datagram.data()), datagram.size()});
    return lastSendResult_ == platform::NetbiosResult::Ok;
}

void LanNotification::announceUpdate() {
    if (isOn()) {
        lanSend(target_, "Telvanta: Update wird eingespielt....");
    }
}

void LanNotification::announceCall(std::string_view text) {
    sendConverted(target_, text);
}

void LanNotification::announceCallBackDialling(std::string_view station, std::string_view number,
                                               std::string_view name) {
    sendConverted(station,
                  platform::formatText("Verbindungsaufbau für Sie mit %s (%s)",
                                       std::string(number).c_str(), std::string(name).c_str()));
}

void LanNotification::announceCallBackFailed(std::string_view station, unsigned reason) {
    sendConverted(station, platform::formatText("Nicht erreichbar (%04X:%s)", reason,
                                                std::string(capiInfoText(reason)).c_str()));
}

void LanNotification::sendConverted(std::string_view station, std::string_view text) {
    // A job without a station of its own has no one to tell.
    if (isOn() && !station.empty()) {
        lanSend(station, names_facade::ansiToIbm(text));
    }
}

}  // namespace server
