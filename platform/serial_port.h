// Serial ports: "COMn" is /dev/ttyS(n-1) (TELVANTA_COM_DIR replaces /dev, so that tests can
// put a pseudo-terminal there as ttyS0), opened raw at 9600 baud, 8 data bits, no parity,
// one stop bit, without flow control, with DTR and RTS on and writes that never wait.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The device of a port name "COMn" (n from 1, any case); nothing for any other name, such
// as a printer port "LPT1".
std::optional<std::string> comPortPath(std::string_view name);

// What the keep-alive writes to: bytes out, and how many still wait to be sent.
class SerialLine {
public:
    virtual ~SerialLine() = default;
    // Bytes written but not yet sent by the port.
    virtual std::size_t queuedOutput() const = 0;
    // Hands as many bytes to the port as it takes at once; the rest is dropped.
    virtual void send(std::string_view bytes) = 0;
};

class SerialPort final : public SerialLine {
public:
    // Opens and configures the device for this process alone; nothing when any step fails.
    static std::unique_ptr<SerialPort> open(const std::string& path);
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;
    ~SerialPort() override;

    std::size_t queuedOutput() const override;
    void send(std::string_view bytes) override;

private:
    explicit SerialPort(int descriptor) : descriptor_(descriptor) {}

    int descriptor_;
};

// Drops DTR and RTS of a serial device; false when it cannot be opened or has no such lines.
bool dropModemLines(const std::string& path);

}  // namespace platform
