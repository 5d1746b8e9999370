// The loopback TCP server around the simulated exchange.
#include "sim/exchange_server.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "sim/control_commands.h"

namespace sim {

namespace {

// Upper bound on one poll wait, so the loop re-checks stopping_ and the exchange's deadlines at
// least every 500 ms even when no socket, task or deadline wakes it.
constexpr std::chrono::milliseconds kIdlePoll{500};
constexpr const char* kLoopback = "127.0.0.1";

}  // namespace

std::unique_ptr<ExchangeServer> ExchangeServer::start(const ExchangeConfig& config,
                                                      std::uint16_t port, std::string& error) {
    // The constructor is private, so std::make_unique cannot reach it; plain new is used instead.
    std::unique_ptr<ExchangeServer> server(new ExchangeServer());
    // port_ is passed along with the requested port so that, when 0 asks for a free port, port()
    // can report the one actually bound.
    server->listener_ = capiserver::openListener(kLoopback, port, server->port_, error);
    // Returning nullptr destroys the half-built server; its destructor calls stop(), which returns
    // at once because no thread was started yet.
    if (server->listener_ < 0) {
        return nullptr;
    }
    // Non-blocking, so the loop's read of the counter can never stall the server thread.
    server->wakeup_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The server itself is the ConnectionEvents sink, and the connections must exist before the
    // Exchange, which is given a reference to them.
    server->connections_ = std::make_unique<capiserver::RcapiConnections>(
        static_cast<capiserver::ConnectionEvents&>(*server));
    server->exchange_ = std::make_unique<Exchange>(config, *server->connections_);
    // The thread starts last, so loop() only ever sees fully set members.
    server->thread_ = std::thread([raw = server.get()] { raw->loop(); });
    return server;
}

ExchangeServer::~ExchangeServer() {
    stop();
}

void ExchangeServer::stop() {
    // Makes stop() idempotent: a second call, or the destructor after an explicit stop, does
    // nothing.
    if (!thread_.joinable()) {
        return;
    }
    stopping_ = true;
    const std::uint64_t one = 1;
    // Wakes poll() so the loop sees stopping_ at once instead of after up to kIdlePoll.
    [[maybe_unused]] const ssize_t written = ::write(wakeup_, &one, sizeof one);
    thread_.join();
    // Only after join, so nothing on the server thread still touches them; the Exchange goes first
    // because it holds a reference to the connections.
    exchange_.reset();
    connections_.reset();
    ::close(listener_);
    ::close(wakeup_);
}

// The lock covers only the queue; the eventfd write afterwards makes poll() return so the task
// runs promptly.
void ExchangeServer::post(std::function<void()> task) {
    {
        std::lock_guard lock(tasksMutex_);
        tasks_.push_back(std::move(task));
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeup_, &one, sizeof one);
}

bool ExchangeServer::waitUntil(const std::function<bool(const Exchange&)>& condition,
                               std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Each check is a full run() round trip to the server thread, repeated every 5 ms; the
    // condition is tested at least once even with a zero timeout.
    while (!run([&](Exchange& exchange) { return condition(exchange); })) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool ExchangeServer::writeCapiConfiguration(const std::string& home) const {
    // trunc replaces any existing file; if it cannot be opened, the stream stays failed and the
    // flush result below is false.
    std::ofstream file(home + "/.capi20rc", std::ios::trunc);
    file << "REMOTE rcapi 127.0.0.1 " << port_ << "\n";
    return static_cast<bool>(file.flush());
}

// Tasks are swapped out under the lock and run outside it, so a task may post further work without
// deadlock; that work waits for the next round.
void ExchangeServer::runTasks() {
    std::vector<std::function<void()>> pending;
    {
        std::lock_guard lock(tasksMutex_);
        pending.swap(tasks_);
    }
    for (auto& task : pending) {
        task();
    }
}

void ExchangeServer::frameReceived(int connection, std::string_view body) {
    exchange_->frameReceived(connection, body);
}

void ExchangeServer::streamBroken(int connection, std::string_view what) {
    exchange_->streamBroken(connection, what);
}

std::string ExchangeServer::commandLine(std::string_view line) {
    return runControlCommand(*exchange_, line);
}

void ExchangeServer::connectionClosed(int connection) {
    exchange_->connectionClosed(connection);
}

// Example: a deadline 12.3 ms away gives ceil 13 ms; one already past gives a negative value
// clamped to 0; one far off is cut to 500 ms.
std::chrono::milliseconds ExchangeServer::pollTimeout() const {
    const auto deadline = exchange_->nextDeadline();
    if (!deadline) {
        return kIdlePoll;
    }
    const auto untilDeadline =
        std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    return std::clamp(untilDeadline, std::chrono::milliseconds(0), kIdlePoll);
}

void ExchangeServer::loop() {
    while (!stopping_) {
        // Slot 0 is the listener, slot 1 the eventfd, and connection ids[i] sits at slot i + 2;
        // ids is a snapshot, so connections accepted later in this round are only polled from the
        // next one.
        std::vector<pollfd> polled{{listener_, POLLIN, 0}, {wakeup_, POLLIN, 0}};
        const std::vector<int> ids = connections_->ids();
        for (const int id : ids) {
            const short events =
                static_cast<short>(POLLIN | (connections_->wantsToWrite(id) ? POLLOUT : 0));
            polled.push_back({connections_->socketOf(id), events, 0});
        }
        ::poll(polled.data(), polled.size(), static_cast<int>(pollTimeout().count()));
        // Reading the eventfd resets its counter; otherwise every later poll would return at once.
        if (polled[1].revents != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t read = ::read(wakeup_, &count, sizeof count);
        }
        // Runs every round, whether or not the eventfd fired.
        runTasks();
        if (polled[0].revents != 0) {
            connections_->acceptFrom(listener_);
        }
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if ((polled[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                connections_->receive(ids[i]);
            }
            // Called for every connection in every round, whether or not POLLOUT was reported.
            connections_->flush(ids[i]);
        }
        exchange_->runDueEvents(std::chrono::steady_clock::now());
        connections_->closeFinished();
    }
    // Tasks queued before the stop still run, so their run() callers receive a result.
    runTasks();
}

}  // namespace sim
