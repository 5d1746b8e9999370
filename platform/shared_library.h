// A shared library loaded at run time (dlopen), so that a program can start and say what
// is missing on a computer that lacks the library.
#pragma once

#include <memory>
#include <string>

namespace platform {

class SharedLibrary {
public:
    // Loads the library by file name (searched as the dynamic linker searches) or by path,
    // with every symbol resolved at once; nothing when it cannot be loaded.
    static std::unique_ptr<SharedLibrary> load(const std::string& name);

    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary();  // unloads the library

    // The address of an exported symbol, or nullptr when the library has none of that name.
    void* symbol(const char* name) const;

    // Binds a function pointer to the exported function of that name; false (and the pointer
    // left as it is) when there is none.
    template <typename Function>
    bool bind(const char* name, Function& function) const {
        void* address = symbol(name);
        if (address == nullptr) {
            return false;
        }
        function = reinterpret_cast<Function>(address);
        return true;
    }

private:
    explicit SharedLibrary(void* handle) : handle_(handle) {}

    void* handle_;
};

}  // namespace platform
