// The window titles by which the system's programs find each other (title sockets):
// single-instance starts, and whether the voice server runs.
#pragma once

namespace settings {

inline constexpr const char* kVoiceServerTitle = "Telvanta - VoiceServer";
inline constexpr const char* kConfigurationTitle = "Telvanta - Konfiguration";

}  // namespace settings
