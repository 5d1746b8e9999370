// The rcapi module's own requests, answered to the real libcapi20.
#include <cstring>

#include "exchange_fixture.h"

namespace sim_test {
namespace {

class ModuleRequestTest : public ExchangeFixture {};

TEST_F(ModuleRequestTest, ReportsInstalledAndAnswersTheInformationRequests) {
    sim::ExchangeConfig config;
    config.controllers = 2;
    config.bChannels = 2;
    config.globalOptions = 0x18;
    config.manufacturer = "Testvermittlung";
    config.serialNumber = "1234567";
    startExchange(config);

    EXPECT_EQ(capi20_isinstalled(), 0u);

    unsigned char buffer[100] = {};
    ASSERT_EQ(capi20_get_profile(0, buffer), 0u);
    EXPECT_EQ(buffer[0] | (buffer[1] << 8), 2);

    std::memset(buffer, 0, sizeof buffer);
    ASSERT_EQ(capi20_get_profile(2, buffer), 0u);
    EXPECT_EQ(buffer[2] | (buffer[3] << 8), 2);         // B channels
    EXPECT_EQ(buffer[4], 0x18);                         // global options
    EXPECT_EQ(capi20_get_profile(3, buffer), 0x2002u);  // no such controller

    unsigned char text[100] = {};
    ASSERT_NE(capi20_get_manufacturer(1, text), nullptr);
    EXPECT_STREQ(reinterpret_cast<char*>(text), "Testvermittlung");

    unsigned char version[100] = {};
    ASSERT_NE(capi20_get_version(1, version), nullptr);
    EXPECT_EQ(version[0], 2);  // CAPI 2.0
    EXPECT_EQ(version[4], 0);

    unsigned char serial[100] = {};
    ASSERT_NE(capi20_get_serial_number(1, serial), nullptr);
    EXPECT_STREQ(reinterpret_cast<char*>(serial), "1234567");
}

TEST_F(ModuleRequestTest, RegistersAnApplicationPerConnection) {
    startExchange();
    CapiClient first;
    CapiClient second;
    ASSERT_EQ(first.registerApplication(), 0u);
    ASSERT_EQ(second.registerApplication(1, 6, 1024), 0u);
    EXPECT_NE(first.applId(), second.applId());
    EXPECT_TRUE(
        eventually([](const sim::Exchange& exchange) { return exchange.applicationCount() == 2; }));
}

struct RegisterCase {
    const char* name;
    unsigned connections;
    unsigned blocks;
    unsigned blockSize;
    int maxBlockSize;
    bool accepted;
};

class RegisterLimitTest : public ExchangeFixture,
                          public ::testing::WithParamInterface<RegisterCase> {};

TEST_P(RegisterLimitTest, AcceptsOrRefusesByTheConfiguredLimits) {
    sim::ExchangeConfig config;
    config.maxBlockSize = GetParam().maxBlockSize;
    startExchange(config);
    CapiClient client;
    const unsigned result =
        client.registerApplication(GetParam().connections, GetParam().blocks, GetParam().blockSize);
    if (GetParam().accepted) {
        EXPECT_EQ(result, 0u);
    } else {
        // libcapi20 turns every refusal into 0x1008.
        EXPECT_NE(result, 0u);
        EXPECT_TRUE(eventually(
            [](const sim::Exchange& exchange) { return exchange.applicationCount() == 0; }));
    }
}

constexpr RegisterCase kRegisterCases[] = {
    {"DefaultSizes", 1, 7, 2048, 2048, true},
    {"FallBackSizes", 1, 6, 1024, 1024, true},
    {"BlocksAboveTheLimit", 1, 7, 2048, 1024, false},
    {"MoreThanSevenBlocks", 1, 8, 1024, 2048, false},
    {"NoConnections", 0, 7, 1024, 2048, false},
};

INSTANTIATE_TEST_SUITE_P(Registration, RegisterLimitTest, ::testing::ValuesIn(kRegisterCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace sim_test
