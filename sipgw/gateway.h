// The running gateway: the CAPI listener, which takes only the allowed users' connections,
// and its connections, the CAPI controller and the SIP endpoint, all on libre's main loop,
// and the packet clock that paces the audio.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "capiserver/rcapi_connections.h"
#include "sipgw/capi_admission.h"
#include "sipgw/capi_controller.h"
#include "sipgw/gateway_settings.h"
#include "sipgw/sip_endpoint.h"

struct tmr;

namespace sipgw {

class Gateway final : private capiserver::ConnectionEvents {
public:
    // Opens the CAPI port and the SIP side; nullptr and a German error text when it cannot.
    // libre must be initialised.
    static std::unique_ptr<Gateway> start(const GatewaySettings& settings, std::string password,
                                          const std::string& traceFile, std::string& error);
    ~Gateway() override;
    Gateway(const Gateway&) = delete;
    Gateway& operator=(const Gateway&) = delete;

    std::uint16_t capiPort() const { return capiPort_; }
    std::uint16_t sipPort() const { return endpoint_->sipPort(); }
    // Ends the calls and the registration before the loop stops.
    void shutDown() { endpoint_->shutDown(); }

private:
    struct Watch;

    Gateway() = default;
    static void onListener(int flags, void* argument);
    static void onConnection(int flags, void* argument);
    static void onTick(void* argument);
    void watchConnections();

    void frameReceived(int connection, std::string_view body) override;
    void streamBroken(int connection, std::string_view what) override;
    std::string commandLine(std::string_view line) override;
    void connectionClosed(int connection) override;

    std::uint16_t capiPort_ = 0;
    int listener_ = -1;
    std::unique_ptr<CapiAdmission> admission_;
    std::unique_ptr<capiserver::RcapiConnections> connections_;
    std::unique_ptr<SipEndpoint> endpoint_;
    std::unique_ptr<CapiController> controller_;
    std::map<int, std::unique_ptr<Watch>> watches_;  // by connection id
    std::unique_ptr<tmr> packetClock_;
    std::int64_t nextTick_ = 0;  // milliseconds of libre's clock
};

}  // namespace sipgw
