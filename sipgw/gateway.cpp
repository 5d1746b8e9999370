// Wiring of the gateway on libre's main loop.
#include "sipgw/gateway.h"

#include <re.h>
#include <unistd.h>

#include "capiserver/capi_codes.h"
#include "platform/logger.h"

namespace sipgw {

namespace {

// One packet time: each tick moves one packet of audio per call on both sides.
constexpr std::int64_t kPacketMilliseconds = 20;
// DTMF recognition and supplementary services (hold, retrieve and ECT over SIP).
constexpr std::uint32_t kGlobalOptions =
    capiserver::options::kDtmf | capiserver::options::kSupplementaryServices;
constexpr const char* kLogComponent = "tvsipgw";

capiserver::ControllerProfile profileOf(const GatewaySettings& settings) {
    capiserver::ControllerProfile profile;
    // The channel count bounds busyChannels when a held call is retrieved.
    profile.bChannels = settings.channels;
    profile.globalOptions = kGlobalOptions;
    profile.manufacturer = "Telvanta tvsipgw";
    profile.serialNumber = "0000001";
    return profile;
}

}  // namespace

// The context libre passes to a connection's callbacks. writing records whether FD_WRITE is
// registered, so fd_listen is called again only when that changes.
struct Gateway::Watch {
    Gateway* gateway = nullptr;
    int id = 0;
    int socket = -1;
    bool writing = false;
};

// On a failed step, nullptr is returned with error filled in by that step, and the partly built
// gateway is destroyed. The controller is created after the connections and the endpoint, because
// it keeps references to both.
std::unique_ptr<Gateway> Gateway::start(const GatewaySettings& settings, std::string password,
                                        const std::string& traceFile, std::string& error) {
    std::unique_ptr<Gateway> gateway(new Gateway());
    gateway->admission_ = std::make_unique<CapiAdmission>(settings.allowedUsers, ::geteuid());
    gateway->listener_ = capiserver::openListener(settings.capiAddress, settings.capiPort,
                                                  gateway->capiPort_, error);
    if (gateway->listener_ < 0) {
        return nullptr;
    }
    gateway->endpoint_ = SipEndpoint::start(settings, std::move(password), error);
    if (!gateway->endpoint_) {
        return nullptr;
    }
    gateway->connections_ = std::make_unique<capiserver::RcapiConnections>(
        static_cast<capiserver::ConnectionEvents&>(*gateway));
    gateway->controller_ = std::make_unique<CapiController>(
        profileOf(settings), *gateway->connections_, *gateway->endpoint_, traceFile);
    gateway->endpoint_->setCapiSide(*gateway->controller_);
    fd_listen(gateway->listener_, FD_READ, &Gateway::onListener, gateway.get());
    gateway->packetClock_ = std::make_unique<tmr>();
    tmr_init(gateway->packetClock_.get());
    // nextTick_ is an absolute deadline in the loop's milliseconds, so onTick can tell how late it
    // runs.
    gateway->nextTick_ = static_cast<std::int64_t>(tmr_jiffies()) + kPacketMilliseconds;
    tmr_start(gateway->packetClock_.get(), kPacketMilliseconds, &Gateway::onTick, gateway.get());
    return gateway;
}

// The clock is cancelled first so onTick never runs on a gateway being torn down. The controller
// goes before the endpoint and connections it refers to.
Gateway::~Gateway() {
    if (packetClock_) {
        tmr_cancel(packetClock_.get());
    }
    for (auto& [id, watch] : watches_) {
        fd_close(watch->socket);
    }
    if (listener_ >= 0) {
        fd_close(listener_);
        ::close(listener_);
    }
    controller_.reset();
    endpoint_.reset();
    connections_.reset();
}

void Gateway::onListener(int, void* argument) {
    auto* gateway = static_cast<Gateway*>(argument);
    const auto admits = [gateway](int socket) { return gateway->admission_->admits(socket); };
    for (const int id : gateway->connections_->acceptFrom(gateway->listener_, admits)) {
        auto watch = std::make_unique<Watch>();
        watch->gateway = gateway;
        watch->id = id;
        watch->socket = gateway->connections_->socketOf(id);
        // New connections are watched for reading only; watchConnections adds writing when output
        // waits.
        fd_listen(watch->socket, FD_READ, &Gateway::onConnection, watch.get());
        gateway->watches_[id] = std::move(watch);
    }
}

void Gateway::onConnection(int flags, void* argument) {
    const auto* watch = static_cast<Watch*>(argument);
    Gateway* gateway = watch->gateway;
    const int id = watch->id;
    // Reads only on readable or error events, but always flushes, since a write-ready event also
    // lands here.
    if ((flags & (FD_READ | FD_EXCEPT)) != 0) {
        gateway->connections_->receive(id);
    }
    gateway->connections_->flush(id);
    // This may erase and free the Watch behind argument, which is why gateway and id were copied
    // out beforehand.
    gateway->watchConnections();
}

// Every 20 ms on the loop's clock, catching up when the loop was late, so that a long
// call neither gaps nor overruns.
void Gateway::onTick(void* argument) {
    auto* gateway = static_cast<Gateway*>(argument);
    const auto now = static_cast<std::int64_t>(tmr_jiffies());
    int rounds = 0;
    constexpr int kMostCatchUpRounds = 5;
    // At most 5 rounds per callback. Run 50 ms late (now = T+50, deadline T), rounds run at T,
    // T+20 and T+40, leaving the deadline at T+60 and the next start in 10 ms.
    while (gateway->nextTick_ <= now && rounds++ < kMostCatchUpRounds) {
        gateway->endpoint_->tick();
        gateway->controller_->tick();
        gateway->nextTick_ += kPacketMilliseconds;
    }
    // More than five packets behind, the missed packets are skipped instead of being sent in a
    // burst.
    if (gateway->nextTick_ <= now) {
        gateway->nextTick_ = now + kPacketMilliseconds;  // too far behind: start afresh
    }
    gateway->watchConnections();
    // The deadline is now later than now, so the delay is always positive.
    tmr_start(gateway->packetClock_.get(), static_cast<std::uint64_t>(gateway->nextTick_ - now),
              &Gateway::onTick, gateway);
}

// Connections that have output waiting are watched for writing too; finished ones go.
void Gateway::watchConnections() {
    for (auto& [id, watch] : watches_) {
        // Flushing first means only output left after a write attempt turns FD_WRITE on.
        connections_->flush(id);
        const bool writing = connections_->wantsToWrite(id);
        if (writing != watch->writing) {
            watch->writing = writing;
            fd_listen(watch->socket, FD_READ | (writing ? FD_WRITE : 0), &Gateway::onConnection,
                      watch.get());
        }
    }
    // fd_close must come before the socket is closed and its number reused.
    std::vector<int> finished;
    for (const auto& [id, watch] : watches_) {
        if (connections_->isFinished(id)) {
            fd_close(watch->socket);
            finished.push_back(id);
        }
    }
    // Runs only after fd_close has been called for every finished socket.
    connections_->closeFinished();
    for (const int id : finished) {
        // Watches go only after their sockets are deregistered, so libre never holds a freed
        // Watch.
        watches_.erase(id);
    }
}

void Gateway::frameReceived(int connection, std::string_view body) {
    controller_->frameReceived(connection, body);
}

void Gateway::streamBroken(int connection, std::string_view what) {
    platform::log(platform::LogLevel::Warning, kLogComponent,
                  "CAPI-Verbindung " + std::to_string(connection) + ": " + std::string(what));
}

std::string Gateway::commandLine(std::string_view line) {
    // Also accepts the command with a trailing CR, as sent by line-based clients that end lines
    // with CR LF.
    if (line == "status" || line == "status\r") {
        return controller_->statusText();
    }
    return "Fehler: unbekannter Befehl (nur \"status\")\n";
}

void Gateway::connectionClosed(int connection) {
    controller_->connectionClosed(connection);
}

}  // namespace sipgw
