// A registered libcapi20 application on a fresh simulated exchange, with the steps of a
// call that most tests share.
#pragma once

#include "capiserver/capi_codes.h"
#include "exchange_fixture.h"

namespace sim_test {

using sim::subcommand::kConfirmation;
using sim::subcommand::kIndication;
using sim::subcommand::kRequest;
using sim::subcommand::kResponse;
// The controller number the tests listen on. It also appears in the low byte of every PLCI the
// exchange hands out.
inline constexpr std::uint32_t kController = 1;

class CallFixture : public ExchangeFixture {
protected:
    // configure runs before startExchange, so an override takes effect on the exchange it starts.
    // Registration comes last, and an ASSERT failure there ends SetUp, so no test body runs
    // without an application.
    void SetUp() override {
        sim::ExchangeConfig config;
        config.traceFile = home_.file("trace.txt");
        configure(config);
        startExchange(config);
        ASSERT_EQ(client_.registerApplication(connections_), 0u);
    }

    // Lets a test change the exchange's configuration before it starts.
    virtual void configure(sim::ExchangeConfig&) {}

    // LISTEN on kController. The confirmation must be the very next message and must carry Info 0,
    // otherwise later offers would not arrive.
    void listen(std::uint32_t infoMask = sim::kInfoMaskDateTime) {
        _cmsg request = client_.message(CAPI_LISTEN, kRequest, 0, kController);
        request.InfoMask = infoMask;
        request.CIPmask = 0x1FFF03FF;
        ASSERT_EQ(client_.put(request), 0u);
        auto confirmation = client_.expect(CAPI_LISTEN, kConfirmation);
        ASSERT_NE(confirmation, nullptr);
        EXPECT_EQ(confirmation->cmsg.Info, 0);
    }

    // Places the call on the exchange's side through server().run. It returns the exchange's call
    // number and drops the error text; tests treat a value above 0 as success.
    int placeCall(const std::string& from, const std::string& to) {
        sim::IncomingCall incoming;
        incoming.from = from;
        incoming.to = to;
        return server().run([&](sim::Exchange& exchange) {
            std::string error;
            return exchange.placeCall(incoming, error);
        });
    }

    // Accepts an offered call and brings its B3 connection up; returns the NCCI.
    std::uint32_t acceptAndConnect(const Received& offer) {
        // CONNECT_RESP reuses the offer's message number and PLCI, so the exchange can match it to
        // the CONNECT_IND it sent.
        _cmsg accept =
            client_.message(CAPI_CONNECT, kResponse, offer.number(), offer.cmsg.adr.adrPLCI);
        accept.B1protocol = 1;
        accept.B2protocol = 1;
        accept.B3protocol = 0;
        EXPECT_EQ(client_.put(accept), 0u);
        // Expects exactly this order: INFO_IND with the 5-byte date/time element,
        // CONNECT_ACTIVE_IND, CONNECT_B3_IND, CONNECT_B3_ACTIVE_IND. Each indication is answered
        // so none stays unanswered.
        auto dateTime = client_.expect(CAPI_INFO, kIndication);
        EXPECT_NE(dateTime, nullptr);
        if (dateTime != nullptr) {
            EXPECT_EQ(dateTime->cmsg.InfoNumber, sim::kInfoNumberDateTime);
            EXPECT_EQ(Received::content(dateTime->cmsg.InfoElement).size(), 5u);
            client_.respond(*dateTime);
        }
        auto active = client_.expect(CAPI_CONNECT_ACTIVE, kIndication);
        EXPECT_NE(active, nullptr);
        if (active == nullptr) {
            // 0 is returned when a message is missing. Callers assert on it, since no valid NCCI
            // is used as 0 here.
            return 0;
        }
        client_.respond(*active);
        auto b3 = client_.expect(CAPI_CONNECT_B3, kIndication);
        EXPECT_NE(b3, nullptr);
        if (b3 == nullptr) {
            return 0;
        }
        // The NCCI's low 16 bits must carry the PLCI of the call.
        EXPECT_EQ(b3->cmsg.adr.adrNCCI & 0xFFFF, offer.cmsg.adr.adrPLCI);
        _cmsg b3Accept =
            client_.message(CAPI_CONNECT_B3, kResponse, b3->number(), b3->cmsg.adr.adrNCCI);
        EXPECT_EQ(client_.put(b3Accept), 0u);
        auto b3Active = client_.expect(CAPI_CONNECT_B3_ACTIVE, kIndication);
        EXPECT_NE(b3Active, nullptr);
        if (b3Active != nullptr) {
            client_.respond(*b3Active);
        }
        // The NCCI is returned even without CONNECT_B3_ACTIVE_IND; that failure is recorded by the
        // EXPECT above.
        return b3->cmsg.adr.adrNCCI;
    }

    sim::NetworkCall callCopy(int number) {
        // The call is copied while on the exchange's side, so the test reads a snapshot without
        // touching live state later. It dereferences call(number), so the number must exist.
        return server().run([number](sim::Exchange& exchange) { return *exchange.call(number); });
    }

    std::size_t violationCount() {
        return server().run([](sim::Exchange& exchange) { return exchange.violations().size(); });
    }

    // Sends a request built by fill and returns its confirmation.
    std::unique_ptr<Received> request(_cmsg message) {
        EXPECT_EQ(client_.put(message), 0u);
        // 0x81 is the confirmation subcommand. It must be the next message the application
        // receives.
        return client_.expect(message.Command, 0x81);
    }

    // configure runs before registration, so a derived fixture may change this count there.
    unsigned connections_ = 1;  // logical connections registered
    CapiClient client_;
};

}  // namespace sim_test
