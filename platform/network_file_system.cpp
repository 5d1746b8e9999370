// Network file systems recognised by the magic number statfs reports.
#include "network_file_system.h"

#include <sys/vfs.h>

#include <algorithm>
#include <array>

namespace platform {
namespace {

// The f_type values of the kernel's network file systems (linux/magic.h and the file
// systems' own headers).
constexpr std::array<unsigned long, 10> kNetworkFileSystems = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x5346414F,  // AFS (OpenAFS)
    0x6B414653,  // kAFS
    0x564C,      // NCP
    0x73757245,  // Coda
    0x01021997,  // 9P
    0x00C36400,  // Ceph
};

}  // namespace

bool isOnNetworkFileSystem(const std::string& directory) {
    struct statfs information {};
    if (statfs(directory.c_str(), &information) != 0) {
        return false;
    }
    const auto type = static_cast<unsigned long>(information.f_type);
    return std::find(kNetworkFileSystems.begin(), kNetworkFileSystems.end(), type) !=
           kNetworkFileSystems.end();
}

}  // namespace platform
