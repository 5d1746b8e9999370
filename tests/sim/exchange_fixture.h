// Starts a simulated exchange on a free loopback port and points libcapi20 at it through
// a private HOME.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "capi_client.h"
#include "sim/exchange_server.h"
#include "tests/support/temporary_directory.h"

namespace sim_test {

class ExchangeFixture : public ::testing::Test {
protected:
    // Starts the exchange; tests with a configuration of their own call it before using CAPI.
    void startExchange(const sim::ExchangeConfig& config = {}) {
        std::string error;
        server_ = sim::ExchangeServer::start(config, 0, error);
        ASSERT_NE(server_, nullptr) << error;
        ASSERT_TRUE(server_->writeCapiConfiguration(home_.path()));
        ::setenv("HOME", home_.path().c_str(), 1);
    }

    sim::ExchangeServer& server() { return *server_; }

    // Waits until the exchange satisfies the condition.
    bool eventually(const std::function<bool(const sim::Exchange&)>& condition) {
        return server_->waitUntil(condition, std::chrono::milliseconds(3000));
    }

    testing_support::TemporaryDirectory home_;
    std::unique_ptr<sim::ExchangeServer> server_;
};

}  // namespace sim_test
