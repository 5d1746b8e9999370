// Port input and output for the voice server: the two I/O ports of the watchdog driver are
// simulated by the daemon korvex, which serves them over a Unix socket.
//
// As on a PC bus, a port that nobody answers reads FFh and swallows writes: with no daemon
// running the server finds no driver signature and keeps going without the watchdog.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// TELVANTA_KORVEX_SOCKET when set, else /run/telvanta/korvex.sock.
std::string simulatedPortSocketPath();

// The byte at a port; FFh when the daemon does not answer within a second.
std::uint8_t readPortByte(std::uint16_t port);
// Writes a byte to a port and waits until the daemon took it; lost when no daemon answers.
void writePortByte(std::uint16_t port, std::uint8_t value);

}  // namespace platform
