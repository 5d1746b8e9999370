// The watchdog driver's settings in system.ini, section "KorVex".
#include "common/settings/korvex_settings.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

struct SettingsCase {
    const char* name;
    const char* file;
    std::uint16_t port;
    std::uint32_t bootDelay;
    std::uint16_t dtrPort;
};

const SettingsCase kSettingsCases[] = {
    {"NoFile", nullptr, 0x63E, 180, 0},
    {"AllSet", "[KorVex]\r\nIO_SIM=300\r\nBOOTDELAY=600\r\nWATCHDTR=3F8\r\n", 0x300, 600, 0x3F8},
    // Any register of the port names it: 3FC is COM1's modem control register.
    {"DtrPortIsTheBaseOfTheRegisterGiven", "[KorVex]\r\nWATCHDTR=3FC\r\n", 0x63E, 180, 0x3F8},
    {"SectionAndKeysInOtherCase", "[KORVEX]\r\nio_sim=2a0\r\nBootDelay=60\r\n", 0x2A0, 60, 0},
    {"NotNumbers", "[KorVex]\r\nIO_SIM=ZZ\r\nBOOTDELAY=drei\r\nWATCHDTR=x\r\n", 0x63E, 180, 0},
    {"DecimalPartOnly", "[KorVex]\r\nBOOTDELAY=90s\r\n", 0x63E, 180, 0},
    {"LastPortCannotBeTheFirst", "[KorVex]\r\nIO_SIM=FFFF\r\n", 0x63E, 180, 0},
    {"EmptyValues", "[KorVex]\r\nIO_SIM=\r\nBOOTDELAY=\r\n", 0x63E, 180, 0},
};

class KorvexSettings : public testing::TestWithParam<SettingsCase> {};

TEST_P(KorvexSettings, ReadFromSystemIni) {
    testing_support::TemporaryDirectory directory;
    if (GetParam().file != nullptr) {
        directory.write("system.ini", GetParam().file);
    }
    const settings::KorvexSettings read =
        settings::readKorvexSettings(platform::ProfileFile(directory.file("system.ini")));
    EXPECT_EQ(read.port, GetParam().port);
    EXPECT_EQ(read.bootDelay, GetParam().bootDelay);
    EXPECT_EQ(read.dtrPort, GetParam().dtrPort);
}

INSTANTIATE_TEST_SUITE_P(Files, KorvexSettings, testing::ValuesIn(kSettingsCases),
                         testing_support::caseName<SettingsCase>);

}  // namespace
