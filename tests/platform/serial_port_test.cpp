// Serial ports: "COMn" names, and the port set up raw at 9600 8N1 on a pseudo-terminal that
// stands in for /dev/ttyS0.
#include "platform/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/case_name.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/temporary_directory.h"

namespace {

struct NameCase {
    const char* name;
    const char* portName;
    std::optional<std::string> path;
};

const NameCase kNameCases[] = {
    {"First", "COM1", "/dev/ttyS0"},
    {"LowerCase", "com2", "/dev/ttyS1"},
    {"TwoDigits", "COM10", "/dev/ttyS9"},
    {"PrinterPort", "LPT1", std::nullopt},
    {"NoNumber", "COM", std::nullopt},
    {"Zero", "COM0", std::nullopt},
    {"TrailingColon", "COM1:", std::nullopt},
    {"Letters", "COMx", std::nullopt},
    {"Empty", "", std::nullopt},
};

class ComPortName : public testing::TestWithParam<NameCase> {};

TEST_P(ComPortName, DeviceOfTheName) {
    unsetenv("TELVANTA_COM_DIR");
    EXPECT_EQ(platform::comPortPath(GetParam().portName), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(Names, ComPortName, testing::ValuesIn(kNameCases),
                         testing_support::caseName<NameCase>);

class SerialPortOnPty : public testing::Test {
protected:
    testing_support::PseudoTerminal line_{0};
};

TEST_F(SerialPortOnPty, OpensRawAt9600EightNoneOneForItselfAndSends) {
    const std::optional<std::string> path = platform::comPortPath("COM1");
    ASSERT_EQ(path, line_.directory().file("ttyS0"));
    const auto port = platform::SerialPort::open(*path);
    ASSERT_NE(port, nullptr);
    // The line's settings as another program on the same device sees them.
    const int observer = open(path->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(observer, 0);
    termios settings{};
    ASSERT_EQ(tcgetattr(observer, &settings), 0);
    EXPECT_EQ(cfgetospeed(&settings), B9600);
    EXPECT_EQ(cfgetispeed(&settings), B9600);
    EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(settings.c_iflag & (IXON | IXOFF | INPCK | ICRNL), 0u);
    EXPECT_EQ(settings.c_oflag & OPOST, 0u);
    EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ISIG), 0u);
    int exclusive = 0;
    ASSERT_EQ(ioctl(observer, TIOCGEXCL, &exclusive), 0);
    EXPECT_NE(exclusive, 0);
    close(observer);

    port->send("U\nU\r");
    EXPECT_EQ(line_.readFromLine(4), "U\nU\r");  // no translation of line ends
}

TEST_F(SerialPortOnPty, MissingDeviceDoesNotOpen) {
    EXPECT_EQ(platform::SerialPort::open(line_.directory().file("ttyS7")), nullptr);
    EXPECT_FALSE(platform::dropModemLines(line_.directory().file("ttyS7")));
}

}  // namespace
