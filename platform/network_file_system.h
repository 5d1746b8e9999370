// Whether a directory lies on a network file system, the counterpart of a network drive.
#pragma once

#include <string>

namespace platform {

// True when the directory's file system reaches another computer (NFS, SMB/CIFS, AFS, NCP,
// Coda, 9P, Ceph). File systems in user space (FUSE) count as local, since most of them are.
// False also for a path that cannot be examined.
bool isOnNetworkFileSystem(const std::string& directory);

}  // namespace platform
