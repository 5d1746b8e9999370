// The helper programs of the desktop run for real: looked up in PATH, an argument vector,
// no shell, at most half a minute each.
#pragma once

#include "installer_ui.h"

namespace installer {

class ProcessRunner : public CommandRunner {
public:
    int run(const std::vector<std::string>& arguments) override;
};

}  // namespace installer
