// The nine CAPI 2.0 operations, bound by name from the CAPI library at run time.
//
// The server does not link the operations: it loads the library when CAPI starts, so a
// computer without CAPI gets a clear message instead of a program that does not start.
// The library is libcapi20 ("libcapi20.so.3"); TELVANTA_CAPI_LIBRARY names another file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class SharedLibrary;
}

namespace server {

struct CapiVersion {
    unsigned capiMajor = 0;
    unsigned capiMinor = 0;
    unsigned manufacturerMajor = 0;
    unsigned manufacturerMinor = 0;
};

// The parts of a controller profile the server uses (CAPI_GET_PROFILE, 64 bytes).
struct CapiProfile {
    unsigned controllerCount = 0;  // meaningful in the profile of controller 0
    unsigned bChannelCount = 0;
    std::uint32_t globalOptions = 0;

    static constexpr std::uint32_t kDtmfSupport = 0x8;
    static constexpr std::uint32_t kSupplementaryServices = 0x10;

    static CapiProfile fromBytes(const std::array<std::uint8_t, 64>& bytes);
};

// Where the library is looked for.
std::string capiLibraryName();

class CapiEntryPoints {
public:
    enum class LoadError { LibraryMissing, EntryPointMissing };

    // Loads the library and binds the nine operations; nothing when the library is missing
    // or lacks one of them (the error says which).
    static std::unique_ptr<CapiEntryPoints> load(const std::string& libraryName, LoadError& error);

    CapiEntryPoints(const CapiEntryPoints&) = delete;
    CapiEntryPoints& operator=(const CapiEntryPoints&) = delete;
    ~CapiEntryPoints();  // unloads the library

    unsigned isInstalled() const;
    unsigned registerApplication(unsigned maxLogicalConnection, unsigned maxBDataBlocks,
                                 unsigned maxBDataLen, unsigned& applicationId) const;
    unsigned release(unsigned applicationId) const;
    unsigned putMessage(unsigned applicationId, std::uint8_t* message) const;
    unsigned getMessage(unsigned applicationId, std::uint8_t*& message) const;
    // Blocks until a message is waiting for the application.
    unsigned waitForSignal(unsigned applicationId) const;
    // The manufacturer text (empty when the library gives none).
    std::string manufacturer() const;
    std::optional<CapiVersion> version() const;
    // The profile of a controller (0: the number of controllers); the CAPI info code on failure.
    unsigned profile(unsigned controller, CapiProfile& profile) const;

private:
    struct Operations;
    CapiEntryPoints(std::unique_ptr<platform::SharedLibrary> library,
                    std::unique_ptr<Operations> operations);

    std::unique_ptr<platform::SharedLibrary> library_;
    std::unique_ptr<Operations> operations_;
};

}  // namespace server
