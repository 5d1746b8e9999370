// tvnames: the command-line administration of the names library.
#include <iostream>
#include <string>
#include <vector>

#include "names/admin_command.h"
#include "names/names_context.h"
#include "platform/program_information.h"

int main(int argc, char** argv) {
    // An information request is answered here and ends the program before the names library is
    // initialized.
    if (const auto answered =
            platform::answerInformationRequest(argc, argv, "tvnames", names::kAdminUsage)) {
        return *answered;
    }
    names::initializeNames("", "", "", "");
    // The program's own name is left out of the arguments passed on.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return names::runAdminCommand(arguments, std::cout, std::cerr);
}
