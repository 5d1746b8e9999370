// This computer's NetBIOS name table on NetBIOS over TCP/IP: its host name as its unique
// name and its workgroup as group name, both registered.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/netbios.h"

namespace platform {

// Where a computer that shares files with Windows keeps its workgroup.
inline constexpr const char* kSambaConfigurationFile = "/etc/samba/smb.conf";
// The workgroup of a computer that names none, as Windows and Samba call it.
inline constexpr const char* kDefaultWorkgroup = "WORKGROUP";

// Name 1 is the host name (up to its first '.'), name 2 the workgroup; both carry the
// workstation suffix.
std::vector<NetbiosNameEntry> netbiosNameTable(std::string_view hostName,
                                               std::string_view workgroup);

// The computer's host name.
std::string hostName();

// "workgroup" in the section "global" of a Samba configuration file, or the default
// workgroup when the file or the key is missing or empty.
std::string workgroupName(const std::string& sambaConfigurationFile);

}  // namespace platform
