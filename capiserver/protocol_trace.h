// Writes every message between a remote CAPI server and its applications to a text file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace capiserver {

class ProtocolTrace {
public:
    enum class Direction { FromApplication, ToApplication };

    // An empty path traces nothing; a file that cannot be opened neither.
    explicit ProtocolTrace(const std::string& path);
    bool active() const { return file_ != nullptr; }

    // One line: time, connection, direction, message name, the body in hexadecimal.
    void record(Direction direction, int connection, std::string_view body);
    // A free-text line, for violations and network events.
    void note(int connection, std::string_view text);

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> file_;
};

}  // namespace capiserver
