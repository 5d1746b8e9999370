// The answers every program of the system gives to --help and --version.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The version of this build, as "0.1".
std::string_view projectVersion();

// "PROGRAM (Telvanta) VERSION" and a line end, with the version of this build.
std::string versionText(std::string_view program);

// When the first argument is "--help" or "-h", prints the usage, or for "--version" the
// version text, on standard output and gives the exit code 0; otherwise nothing, and the
// program goes on with its own arguments.
std::optional<int> answerInformationRequest(int argc, char** argv, std::string_view program,
                                            std::string_view usage);

}  // namespace platform
