// Start-up refusals of the real tv_serv binary, headless: an unsafe socket directory and a
// computer without CAPI. Neither needs the simulated exchange.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/e2e/tv_serv_process.h"
#include "tests/support/temporary_directory.h"

namespace {

class TvServStart : public testing::Test {
protected:
    void SetUp() override {
        installation_.write("program/telvanta.ini", "[Common]\r\nAutoBoot=99999999\r\n");
        installation_.write("home/.config/telvanta/win.ini",
                            "[Telvanta]\r\nWorkDir=" + installation_.file("work") + "\r\n");
        installation_.write("work/.keep", "");
        ASSERT_EQ(mkdir(installation_.file("runtime").c_str(), 0700), 0);
    }

    // Runs tv_serv to its end; its exit status, or -1 when it did not end within ten seconds.
    int runServer() {
        e2e::TvServProcess server(
            {"HOME=" + installation_.file("home"),
             "TELVANTA_PROGDIR=" + installation_.file("program"),
             "TELVANTA_WININI=" + installation_.file("home/.config/telvanta/win.ini"),
             "XDG_RUNTIME_DIR=" + installation_.file("runtime"), "TELVANTA_HEADLESS=1",
             "TELVANTA_AUDIO_DEVICE=null"},
            installation_.file("tv_serv.log"));
        return server.waitForExit(std::chrono::seconds(10));
    }

    std::string output() const { return installation_.read("tv_serv.log"); }

    testing_support::TemporaryDirectory installation_;
};

TEST_F(TvServStart, RefusesASocketDirectoryOpenToOthers) {
    // Another user's program listens under the server's title in a directory all may enter.
    const std::string path = installation_.file("runtime/tvwin-Telvanta%20-%20VoiceServer.sock");
    const int squatter = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(squatter, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(squatter, 4), 0);
    ASSERT_EQ(chmod(installation_.file("runtime").c_str(), 0777), 0);

    EXPECT_EQ(runServer(), 1) << output();
    EXPECT_EQ(output(), "Kritischer Fehler: Das Verzeichnis " + installation_.file("runtime") +
                            " für die Fenster-Sockets ist für andere Benutzer zugänglich (Rechte "
                            "0777, erlaubt ist nur 0700). Der Server startet nicht.\n");
    pollfd waiting{squatter, POLLIN, 0};
    EXPECT_EQ(poll(&waiting, 1, 0), 0) << "the server asked the squatter to come forward";
    close(squatter);
}

TEST_F(TvServStart, WithoutCapiConfigurationOnlyTheServerSpeaks) {
    // HOME holds no .capi20rc: libcapi20 finds no CAPI and the server ends with its own word.
    EXPECT_EQ(runServer(), 255) << output();
    EXPECT_NE(output().find("CAPI20 ist nicht installiert!"), std::string::npos) << output();
    EXPECT_EQ(output().find("CapiDebug"), std::string::npos) << output();
}

}  // namespace
