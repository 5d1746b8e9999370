// The virtual keyboard, read back from its input device. Machines without uinput (most
// containers) skip these tests; the watchdog's keys are then checked through the
// recording keyboard of the other tests.
#include "driver/uinput_keyboard.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// The /dev/input node of the keyboard, waiting for udev to make it.
int openEventNode(const std::string& deviceName) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        const std::string directory = "/sys/devices/virtual/input/" + deviceName;
        if (DIR* entries = opendir(directory.c_str())) {
            std::string node;
            while (const dirent* entry = readdir(entries)) {
                if (std::string(entry->d_name).starts_with("event")) {
                    node = entry->d_name;
                }
            }
            closedir(entries);
            const int descriptor =
                node.empty() ? -1 : open(("/dev/input/" + node).c_str(), O_RDONLY | O_NONBLOCK);
            if (descriptor >= 0) {
                return descriptor;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

std::vector<std::pair<int, int>> readKeys(int descriptor, std::size_t wanted) {
    std::vector<std::pair<int, int>> keys;
    for (int attempt = 0; attempt < 200 && keys.size() < wanted; ++attempt) {
        input_event event{};
        if (read(descriptor, &event, sizeof(event)) == static_cast<ssize_t>(sizeof(event))) {
            if (event.type == EV_KEY) {
                keys.emplace_back(event.code, event.value);
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return keys;
}

TEST(UinputKeyboard, ScanCodesArriveAsKeyEvents) {
    std::string error;
    const auto keyboard = korvex::UinputKeyboard::create(error);
    if (!keyboard) {
        GTEST_SKIP() << "no uinput here: " << error;
    }
    const int events = openEventNode(keyboard->deviceName());
    ASSERT_GE(events, 0) << keyboard->deviceName();
    // Grabbed, the test's keys reach only this reader, not the machine's focused window.
    ASSERT_EQ(ioctl(events, EVIOCGRAB, 1), 0);
    keyboard->typeScanCode(0x1C);
    keyboard->typeScanCode(0x54);  // no key: skipped
    keyboard->typeScanCode(0x9C);
    EXPECT_EQ(readKeys(events, 2),
              (std::vector<std::pair<int, int>>{{KEY_ENTER, 1}, {KEY_ENTER, 0}}));
    close(events);
}

}  // namespace
