// termios and the modem-line ioctls behind the serial port.
#include "serial_port.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "case_fold.h"
#include "descriptor_io.h"

namespace platform {
namespace {

constexpr std::string_view kComPrefix = "COM";
constexpr std::string_view kDeviceDirectory = "/dev";
constexpr int kHighestComPort = 256;

std::string deviceDirectory() {
    const char* configured = std::getenv("TELVANTA_COM_DIR");
    std::string directory = configured != nullptr && *configured != '\0'
                                ? std::string(configured)
                                : std::string(kDeviceDirectory);
    while (directory.size() > 1 && directory.back() == '/') {
        directory.pop_back();
    }
    return directory;
}

// Raw bytes both ways: no line editing, no translation, no echo, no signals; reads return
// at once with what is there.
bool configureRaw(int descriptor) {
    termios settings{};
    if (tcgetattr(descriptor, &settings) != 0) {
        return false;
    }
    cfmakeraw(&settings);
    settings.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    return cfsetispeed(&settings, B9600) == 0 && cfsetospeed(&settings, B9600) == 0 &&
           tcsetattr(descriptor, TCSANOW, &settings) == 0;
}

// A device without modem lines (a pseudo-terminal) refuses the request as unsupported; it
// carries the bytes all the same.
bool raiseModemLines(int descriptor) {
    const int lines = TIOCM_DTR | TIOCM_RTS;
    return ioctl(descriptor, TIOCMBIS, &lines) == 0 || errno == ENOTTY || errno == EINVAL;
}

}  // namespace

std::optional<std::string> comPortPath(std::string_view name) {
    if (!startsWithIgnoringCase(name, kComPrefix)) {
        return std::nullopt;
    }
    const std::string_view digits = name.substr(kComPrefix.size());
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        number < 1 || number > kHighestComPort) {
        return std::nullopt;
    }
    return deviceDirectory() + "/ttyS" + std::to_string(number - 1);
}

std::unique_ptr<SerialPort> SerialPort::open(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    std::unique_ptr<SerialPort> port(new SerialPort(descriptor));
    // TIOCEXCL keeps other programs from opening the port while it is ours.
    if (ioctl(descriptor, TIOCEXCL) != 0 || !configureRaw(descriptor) ||
        !raiseModemLines(descriptor)) {
        return nullptr;
    }
    return port;
}

SerialPort::~SerialPort() {
    close(descriptor_);
}

std::size_t SerialPort::queuedOutput() const {
    int queued = 0;
    if (ioctl(descriptor_, TIOCOUTQ, &queued) != 0 || queued < 0) {
        return 0;
    }
    return static_cast<std::size_t>(queued);
}

void SerialPort::send(std::string_view bytes) {
    // What the port does not take now is not worth waiting for: the next second brings more.
    [[maybe_unused]] const ssize_t taken = write(descriptor_, bytes.data(), bytes.size());
}

bool dropModemLines(const std::string& path) {
    const Descriptor device(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    const int lines = TIOCM_DTR | TIOCM_RTS;
    return device.valid() && ioctl(device.get(), TIOCMBIC, &lines) == 0;
}

}  // namespace platform
