// Entry point of tvini.
#include <iostream>

#include "platform/program_information.h"
#include "tvini_command.h"

int main(int argc, char** argv) {
    if (const auto answered =
            platform::answerInformationRequest(argc, argv, "tvini", tvini::kUsageText)) {
        return *answered;
    }
    return tvini::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
