// A virtual keyboard made with the kernel's uinput device: the watchdog's keys arrive in
// the system's keyboard input like keys of a real keyboard.
#pragma once

#include <memory>
#include <string>

#include "driver/key_sink.h"

namespace korvex {

class UinputKeyboard final : public KeySink {
public:
    // Creates the keyboard "KorVex Watchdog" on /dev/uinput; nothing, with the reason in
    // `error`, when the device is missing or closed to this process.
    static std::unique_ptr<UinputKeyboard> create(std::string& error);
    UinputKeyboard(const UinputKeyboard&) = delete;
    UinputKeyboard& operator=(const UinputKeyboard&) = delete;
    ~UinputKeyboard() override;

    // Codes without a key are skipped.
    void typeScanCode(std::uint8_t code) override;
    // The input device's name in /sys/devices/virtual/input ("input12").
    std::string deviceName() const;

private:
    explicit UinputKeyboard(int descriptor) : descriptor_(descriptor) {}

    int descriptor_;
};

}  // namespace korvex
