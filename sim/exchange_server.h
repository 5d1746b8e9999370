// Runs a simulated exchange on a loopback TCP port in a thread of its own.
//
// The connections (capiserver/rcapi_connections.h) hand rcapi frames to the Exchange and
// control command lines to runControlCommand.
//
// All Exchange state lives on the server thread; other threads reach it with run().
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include "sim/exchange.h"
#include "sim/exchange_config.h"

namespace sim {

class ExchangeServer final : private capiserver::ConnectionEvents {
public:
    // Listens on 127.0.0.1:port (0 picks a free port) and starts the thread; nullptr and a
    // German error text when the port cannot be opened.
    static std::unique_ptr<ExchangeServer> start(const ExchangeConfig& config, std::uint16_t port,
                                                 std::string& error);
    ~ExchangeServer();
    ExchangeServer(const ExchangeServer&) = delete;
    ExchangeServer& operator=(const ExchangeServer&) = delete;

    std::uint16_t port() const { return port_; }

    // Runs work on the server thread and returns its result.
    template <typename Work>
    auto run(Work work) -> std::invoke_result_t<Work, Exchange&> {
        using Result = std::invoke_result_t<Work, Exchange&>;
        std::packaged_task<Result()> task([&] { return work(*exchange_); });
        std::future<Result> result = task.get_future();
        post([&task] { task(); });
        return result.get();
    }

    // Waits until the condition holds on the server thread; false after the time-out.
    bool waitUntil(const std::function<bool(const Exchange&)>& condition,
                   std::chrono::milliseconds timeout);

    // Writes HOME/.capi20rc so that libcapi20 in a process with that HOME reaches this
    // exchange; false when the file cannot be written.
    [[nodiscard]] bool writeCapiConfiguration(const std::string& home) const;

    // Stops the thread and closes every connection.
    void stop();

private:
    ExchangeServer() = default;
    void post(std::function<void()> task);
    void loop();
    void runTasks();
    std::chrono::milliseconds pollTimeout() const;

    void frameReceived(int connection, std::string_view body) override;
    void streamBroken(int connection, std::string_view what) override;
    std::string commandLine(std::string_view line) override;
    void connectionClosed(int connection) override;

    std::uint16_t port_ = 0;
    int listener_ = -1;
    int wakeup_ = -1;
    std::unique_ptr<capiserver::RcapiConnections> connections_;
    std::unique_ptr<Exchange> exchange_;
    std::mutex tasksMutex_;
    std::vector<std::function<void()>> tasks_;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

}  // namespace sim
