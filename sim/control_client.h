// Sends one control command to a running simulated exchange and reads its answer.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// Connects to 127.0.0.1:port, sends the line and returns the answer up to the server's
// close. false with a German text in answer when the exchange cannot be reached.
[[nodiscard]] bool sendControlCommand(std::uint16_t port, const std::string& line,
                                      std::string& answer);

}  // namespace sim
