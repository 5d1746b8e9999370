// The gateway registers its SIP account at a registrar (sipp) that challenges it with a
// digest, and refreshes the registration before it runs out; the password stays secret.
#include <gtest/gtest.h>

#include "digest_check.h"
#include "gateway_fixture.h"

namespace sipgw_test {
namespace {

TEST(RegistrationTest, AnswersTheChallengeAndRefreshesInTime) {
    const std::uint16_t registrarPort = freeUdpPort();
    GatewayFixture gateway(registrarPort);
    std::thread registrar;
    int sippResult = -1;
    // sipp listens first, so that the gateway's first REGISTER finds it.
    registrar = std::thread([&] {
        sippResult = gateway.runSipp("registrar.xml", registrarPort, {}, std::chrono::seconds(15));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(gateway.start()) << gateway.output();
    registrar.join();
    EXPECT_EQ(sippResult, 0) << gateway.sippErrors() << gateway.output();
    EXPECT_NE(gateway.output().find("registriert bei sip:127.0.0.1"), std::string::npos)
        << gateway.output();
    EXPECT_EQ(gateway.output().find(kPassword), std::string::npos);
    // Both challenges, the first and the refresh's, answered with the password of the file.
    const std::vector<std::string> answers = authorizationHeaders(gateway.sippMessages());
    ASSERT_EQ(answers.size(), 2U) << gateway.sippMessages();
    for (const std::string& answer : answers) {
        EXPECT_TRUE(digestMatches(answer, kPassword)) << answer;
        EXPECT_FALSE(digestMatches(answer, "falsch")) << answer;
    }
    EXPECT_EQ(gateway.process->terminate(), 0);
}

TEST(RegistrationTest, RefusesAPasswordFileOthersCanRead) {
    for (const mode_t mode : {0640, 0604}) {
        GatewayFixture gateway(0, mode);
        gateway.launch();
        EXPECT_EQ(gateway.process->waitForExit(std::chrono::seconds(5)), 1) << mode;
        EXPECT_NE(gateway.output().find("chmod 600"), std::string::npos) << gateway.output();
        EXPECT_EQ(gateway.output().find(kPassword), std::string::npos);
    }
}

}  // namespace
}  // namespace sipgw_test
