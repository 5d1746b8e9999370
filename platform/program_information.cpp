// --help and --version; the version is the project's, given by the build.
#include "program_information.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

std::string_view projectVersion() {
    return TELVANTA_VERSION;
}

std::string versionText(std::string_view program) {
    return std::string(program) + " (Telvanta) " + std::string(projectVersion()) + "\n";
}

std::optional<int> answerInformationRequest(int argc, char** argv, std::string_view program,
                                            std::string_view usage) {
    if (argc < 2) {
        return std::nullopt;
    }
    const std::string_view first = argv[1];
    std::string text;
    if (first == "--help" || first == "-h") {
        text = usage;
    } else if (first == "--version") {
        text = versionText(program);
    } else {
        return std::nullopt;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return EXIT_SUCCESS;
}

}  // namespace platform
