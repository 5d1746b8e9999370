// The uinput set-up: one keyboard with the keys of the scan-code table.
#include "uinput_keyboard.h"

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "driver/scan_codes.h"

namespace korvex {
namespace {

constexpr const char* kUinputDevice = "/dev/uinput";
constexpr const char* kKeyboardName = "KorVex Watchdog";

bool registerKeys(int descriptor) {
    if (ioctl(descriptor, UI_SET_EVBIT, EV_KEY) != 0) {
        return false;
    }
    for (int code = 1; code <= 0xFF; ++code) {
        const std::optional<KeyEvent> event = keyEventOf(static_cast<std::uint8_t>(code));
        if (event && event->pressed && ioctl(descriptor, UI_SET_KEYBIT, event->key) != 0) {
            return false;
        }
    }
    return true;
}

bool createDevice(int descriptor) {
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    std::strncpy(setup.name, kKeyboardName, UINPUT_MAX_NAME_SIZE - 1);
    return ioctl(descriptor, UI_DEV_SETUP, &setup) == 0 && ioctl(descriptor, UI_DEV_CREATE) == 0;
}

void emit(int descriptor, std::uint16_t type, std::uint16_t code, std::int32_t value) {
    input_event event{};
    event.type = type;
    event.code = code;
    event.value = value;
    // A key the kernel does not take is lost, as a key pressed on a jammed keyboard.
    [[maybe_unused]] const ssize_t written = write(descriptor, &event, sizeof(event));
}

}  // namespace

std::unique_ptr<UinputKeyboard> UinputKeyboard::create(std::string& error) {
    const int descriptor = open(kUinputDevice, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        error = std::string(kUinputDevice) + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<UinputKeyboard> keyboard(new UinputKeyboard(descriptor));
    if (!registerKeys(descriptor) || !createDevice(descriptor)) {
        error = std::string(kUinputDevice) + ": " + std::strerror(errno);
        return nullptr;
    }
    return keyboard;
}

UinputKeyboard::~UinputKeyboard() {
    ioctl(descriptor_, UI_DEV_DESTROY);
    close(descriptor_);
}

void UinputKeyboard::typeScanCode(std::uint8_t code) {
    const std::optional<KeyEvent> event = keyEventOf(code);
    if (!event) {
        return;
    }
    emit(descriptor_, EV_KEY, event->key, event->pressed ? 1 : 0);
    emit(descriptor_, EV_SYN, SYN_REPORT, 0);
}

std::string UinputKeyboard::deviceName() const {
    char name[64] = {};
    if (ioctl(descriptor_, UI_GET_SYSNAME(sizeof(name)), name) < 0) {
        return {};
    }
    return name;
}

}  // namespace korvex
