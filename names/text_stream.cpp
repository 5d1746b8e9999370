// Cookie streams that translate line ends and keep the system's file attributes.
#include "text_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"

namespace names {
namespace {

constexpr mode_t kNewFileMode = 0666;

struct StreamState {
    int descriptor = -1;
    bool text = true;
    bool written = false;
    char lastWritten = '\0';
    std::string pendingInput;  // bytes read ahead to decide about a CR at a buffer's end
    std::string path;
};

struct OpenMode {
    int flags = 0;
    bool text = true;
    bool valid = false;
};

OpenMode parseMode(std::string_view mode) {
    OpenMode result;
    if (mode.empty()) {
        return result;
    }
    const bool update = mode.find('+') != mode.npos;
    switch (mode.front()) {
        case 'r':
            result.flags = update ? O_RDWR : O_RDONLY;
            break;
        case 'w':
            result.flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
            break;
        case 'a':
            result.flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
            break;
        default:
            return result;
    }
    result.text = mode.find('b') == mode.npos;
    result.valid = true;
    return result;
}

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = write(descriptor, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

ssize_t writeStream(void* cookie, const char* buffer, size_t size) {
    auto* state = static_cast<StreamState*>(cookie);
    std::string bytes;
    if (state->text) {
        for (std::size_t i = 0; i < size; ++i) {
            const char previous = i == 0 ? state->lastWritten : buffer[i - 1];
            if (buffer[i] == '\n' && previous != '\r') {
                bytes += '\r';
            }
            bytes += buffer[i];
        }
    } else {
        bytes.assign(buffer, size);
    }
    if (!writeAll(state->descriptor, bytes)) {
        return -1;
    }
    if (size > 0) {
        state->lastWritten = buffer[size - 1];
        state->written = true;
    }
    return static_cast<ssize_t>(size);
}

ssize_t readRaw(int descriptor, char* buffer, std::size_t size) {
    ssize_t count = 0;
    do {
        count = read(descriptor, buffer, size);
    } while (count < 0 && errno == EINTR);
    return count;
}

ssize_t readStream(void* cookie, char* buffer, size_t size) {
    auto* state = static_cast<StreamState*>(cookie);
    std::string raw = std::move(state->pendingInput);
    state->pendingInput.clear();
    if (raw.size() < size) {
        std::string more(size - raw.size(), '\0');
        const ssize_t count = readRaw(state->descriptor, more.data(), more.size());
        if (count < 0) {
            return -1;
        }
        raw.append(more.data(), static_cast<std::size_t>(count));
    }
    if (!state->text) {
        std::memcpy(buffer, raw.data(), raw.size());
        return static_cast<ssize_t>(raw.size());
    }
    if (!raw.empty() && raw.back() == '\r') {
        char next = '\0';
        if (readRaw(state->descriptor, &next, 1) == 1) {
            raw += next;
        }
    }
    std::size_t out = 0;
    std::size_t i = 0;
    for (; i < raw.size() && out < size; ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
            continue;
        }
        buffer[out++] = raw[i];
    }
    state->pendingInput = raw.substr(i);
    return static_cast<ssize_t>(out);
}

int seekStream(void* cookie, off64_t* position, int whence) {
    auto* state = static_cast<StreamState*>(cookie);
    state->pendingInput.clear();
    const off64_t result = lseek64(state->descriptor, *position, whence);
    if (result < 0) {
        return -1;
    }
    *position = result;
    return 0;
}

int closeStream(void* cookie) {
    auto* state = static_cast<StreamState*>(cookie);
    const int result = close(state->descriptor);
    if (state->written) {
        [[maybe_unused]] const bool marked = platform::setArchiveAttribute(state->path);
    }
    delete state;
    return result == 0 ? 0 : -1;
}

std::string pathFor(const char* path, int flags) {
    const std::optional<std::string> existing = platform::resolveExistingPath(path);
    if (existing) {
        return *existing;
    }
    return (flags & O_CREAT) != 0 ? platform::pathForCreation(path) : std::string(path);
}

}  // namespace

FILE* openTextStream(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) {
        return nullptr;
    }
    const OpenMode parsed = parseMode(mode);
    if (!parsed.valid) {
        errno = EINVAL;
        return nullptr;
    }
    auto* state = new StreamState;
    state->path = pathFor(path, parsed.flags);
    state->text = parsed.text;
    state->descriptor = open(state->path.c_str(), parsed.flags | O_CLOEXEC, kNewFileMode);
    if (state->descriptor < 0) {
        delete state;
        return nullptr;
    }
    // The descriptor already carries truncation and appending; the stream only moves bytes.
    FILE* stream = fopencookie(state, "r+", {readStream, writeStream, seekStream, closeStream});
    if (stream == nullptr) {
        close(state->descriptor);
        delete state;
    }
    return stream;
}

int closeTextStream(FILE* stream) {
    return stream == nullptr ? EOF : std::fclose(stream);
}

char* copyBounded(char* target, const char* source, std::size_t size) {
    if (target == nullptr || size == 0) {
        return target;
    }
    std::size_t length = source == nullptr ? 0 : strnlen(source, size - 1);
    // Step back over a UTF-8 character that the limit would cut.
    if (source != nullptr && length == size - 1 && source[length] != '\0') {
        while (length > 0 && (static_cast<unsigned char>(source[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    if (length > 0) {
        std::memcpy(target, source, length);
    }
    target[length] = '\0';
    return target;
}

}  // namespace names
