// Run-time binding of the CAPI library's nine operations.
#include "capi_entry_points.h"

#include <capi_debug.h>
#include <sys/time.h>

#include <cstdlib>
#include <cstring>

#include "platform/shared_library.h"

namespace server {

struct CapiEntryPoints::Operations {
    unsigned (*isInstalled)();
    unsigned (*registerApplication)(unsigned, unsigned, unsigned, unsigned*);
    unsigned (*release)(unsigned);
    unsigned (*putMessage)(unsigned, unsigned char*);
    unsigned (*getMessage)(unsigned, unsigned char**);
    unsigned (*waitForMessage)(unsigned, timeval*);
    unsigned char* (*getManufacturer)(unsigned, unsigned char*);
    unsigned char* (*getVersion)(unsigned, unsigned char*);
    unsigned (*getProfile)(unsigned, unsigned char*);
};

namespace {

std::uint32_t littleEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

int dropDebugLine(const char*, int, const char*, const char*, va_list) {
    return 0;
}

// While it looks for a CAPI, libcapi20 writes its own debug lines ("CapiDebug") on standard
// error, ten of them when nothing is configured, before the server can say what is wrong.
// The server reports the outcome itself, so the library's hook for its debug output gets a
// printer that drops them; a library without the hook is left as it is.
void silenceDebugOutput(const platform::SharedLibrary& library) {
    decltype(&register_dbg_vprintf) registerPrinter = nullptr;
    if (library.bind("register_dbg_vprintf", registerPrinter)) {
        registerPrinter(dropDebugLine);
    }
}

}  // namespace

CapiProfile CapiProfile::fromBytes(const std::array<std::uint8_t, 64>& bytes) {
    CapiProfile profile;
    profile.controllerCount = static_cast<unsigned>(bytes[0] | (bytes[1] << 8));
    profile.bChannelCount = static_cast<unsigned>(bytes[2] | (bytes[3] << 8));
    profile.globalOptions = littleEndian32(&bytes[4]);
    return profile;
}

std::string capiLibraryName() {
    const char* overridden = std::getenv("TELVANTA_CAPI_LIBRARY");
    return overridden != nullptr && *overridden != '\0' ? overridden : "libcapi20.so.3";
}

std::unique_ptr<CapiEntryPoints> CapiEntryPoints::load(const std::string& libraryName,
                                                       LoadError& error) {
    std::unique_ptr<platform::SharedLibrary> library = platform::SharedLibrary::load(libraryName);
    if (!library) {
        error = LoadError::LibraryMissing;
        return nullptr;
    }
    silenceDebugOutput(*library);
    auto operations = std::make_unique<Operations>();
    const bool bound = library->bind("capi20_isinstalled", operations->isInstalled) &&
                       library->bind("capi20_register", operations->registerApplication) &&
                       library->bind("capi20_release", operations->release) &&
                       library->bind("capi20_put_message", operations->putMessage) &&
                       library->bind("capi20_get_message", operations->getMessage) &&
                       library->bind("capi20_waitformessage", operations->waitForMessage) &&
                       library->bind("capi20_get_manufacturer", operations->getManufacturer) &&
                       library->bind("capi20_get_version", operations->getVersion) &&
                       library->bind("capi20_get_profile", operations->getProfile);
    if (!bound) {
        error = LoadError::EntryPointMissing;
        return nullptr;
    }
    return std::unique_ptr<CapiEntryPoints>(
        new CapiEntryPoints(std::move(library), std::move(operations)));
}

CapiEntryPoints::CapiEntryPoints(std::unique_ptr<platform::SharedLibrary> library,
                                 std::unique_ptr<Operations> operations)
    : library_(std::move(library)), operations_(std::move(operations)) {}

CapiEntryPoints::~CapiEntryPoints() = default;

unsigned CapiEntryPoints::isInstalled() const {
    return operations_->isInstalled();
}

unsigned CapiEntryPoints::registerApplication(unsigned maxLogicalConnection,
                                              unsigned maxBDataBlocks, unsigned maxBDataLen,
                                              unsigned& applicationId) const {
    return operations_->registerApplication(maxLogicalConnection, maxBDataBlocks, maxBDataLen,
                                            &applicationId);
}

unsigned CapiEntryPoints::release(unsigned applicationId) const {
    return operations_->release(applicationId);
}

unsigned CapiEntryPoints::putMessage(unsigned applicationId, std::uint8_t* message) const {
    return operations_->putMessage(applicationId, message);
}

unsigned CapiEntryPoints::getMessage(unsigned applicationId, std::uint8_t*& message) const {
    return operations_->getMessage(applicationId, &message);
}

unsigned CapiEntryPoints::waitForSignal(unsigned applicationId) const {
    return operations_->waitForMessage(applicationId, nullptr);
}

std::string CapiEntryPoints::manufacturer() const {
    // The library copies at most 64 bytes; the buffer leaves room to spare.
    unsigned char buffer[100] = {};
    if (operations_->getManufacturer(0, buffer) == nullptr) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(buffer),
                       strnlen(reinterpret_cast<const char*>(buffer), sizeof buffer - 1));
}

std::optional<CapiVersion> CapiEntryPoints::version() const {
    std::uint8_t buffer[16] = {};
    if (operations_->getVersion(0, buffer) == nullptr) {
        return std::nullopt;
    }
    return CapiVersion{littleEndian32(buffer), littleEndian32(buffer + 4),
                       littleEndian32(buffer + 8), littleEndian32(buffer + 12)};
}

unsigned CapiEntryPoints::profile(unsigned controller, CapiProfile& profile) const {
    std::array<std::uint8_t, 64> buffer{};
    const unsigned info = operations_->getProfile(controller, buffer.data());
    if (info == 0) {
        profile = CapiProfile::fromBytes(buffer);
    }
    return info;
}

}  // namespace server
