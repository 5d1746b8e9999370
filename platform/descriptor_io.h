// Whole reads and writes on file descriptors, and a descriptor that closes itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();

    int get() const { return descriptor_; }
    bool valid() const { return descriptor_ >= 0; }

private:
    int descriptor_;
};

// Writes all bytes, continuing after interruptions and short writes.
bool writeAll(int descriptor, std::string_view bytes);

// Reads from the current position to the end, or nothing on a read error.
std::optional<std::string> readAll(int descriptor);

}  // namespace platform
