// Info, reason and CIP texts.
#include "server/capi/capi_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(CapiInfoText, KnownAndUnknownCodes) {
    EXPECT_EQ(server::capiInfoText(0x3490), "aufgelegt");
    EXPECT_EQ(server::capiInfoText(0x0000), "Abbruch/Timeout");
    EXPECT_EQ(server::capiInfoText(0x1109), "CAPI nicht installiert");
    EXPECT_EQ(server::capiInfoText(0x349F), "Normaler Verbindungsabbau");
    EXPECT_EQ(server::capiInfoText(0x34FF), "Interworking, unspecified");
    EXPECT_EQ(server::capiInfoText(0x3301), "Protokollfehler Schicht 1  (Leitungsfehler etc)");
    EXPECT_EQ(server::capiInfoText(0x3484), "Code unbekannt");
    EXPECT_EQ(server::capiInfoText(0xFFFF), "Code unbekannt");
}

TEST(CipText, KnownAndUnknownValues) {
    EXPECT_EQ(server::cipText(0), " 0: no profile");
    EXPECT_EQ(server::cipText(1), " 1: Sprache analog");
    EXPECT_EQ(server::cipText(9), " 9: Data ");
    EXPECT_EQ(server::cipText(16), "16: Telefon");
    EXPECT_EQ(server::cipText(28), "28: Video Telefon (C2)");
    EXPECT_EQ(server::cipText(10), "");
    EXPECT_EQ(server::cipText(29), "");
}

}  // namespace
