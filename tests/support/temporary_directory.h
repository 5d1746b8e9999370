// A fresh directory for one test, removed with everything in it at the end.
#pragma once

#include <string>

namespace testing_support {

class TemporaryDirectory {
public:
    TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory();

    // The directory, ending in '/'.
    const std::string& path() const { return path_; }
    // path() + name.
    std::string file(const std::string& name) const { return path_ + name; }

    // Writes bytes to a file below the directory, creating parent directories.
    void write(const std::string& name, const std::string& bytes) const;
    // The bytes of a file below the directory; empty when it cannot be read.
    std::string read(const std::string& name) const;

private:
    std::string path_;
};

}  // namespace testing_support
