// The name table of this computer.
#include "netbios_name_table.h"

#include <unistd.h>

#include <array>

#include "platform/profile_file.h"

namespace platform {

std::vector<NetbiosNameEntry> netbiosNameTable(std::string_view hostName,
                                               std::string_view workgroup) {
    const std::string_view computer = hostName.substr(0, hostName.find('.'));
    return {
        {netbiosName(computer, kWorkstationSuffix), 1, kRegisteredNameFlag},
        {netbiosName(workgroup, kWorkstationSuffix), 2, kGroupNameFlag | kRegisteredNameFlag},
    };
}

std::string hostName() {
    std::array<char, 256> name{};
    if (gethostname(name.data(), name.size() - 1) != 0) {
        return {};
    }
    return name.data();
}

std::string workgroupName(const std::string& sambaConfigurationFile) {
    const std::string workgroup =
        ProfileFile(sambaConfigurationFile).readString("global", "workgroup", "");
    return workgroup.empty() ? kDefaultWorkgroup : workgroup;
}

}  // namespace platform
