// The library-wide directories and clock.
#include "names_context.h"

#include <mutex>
#include <optional>

#include "common/settings/installation_paths.h"
#include "common/settings/settings_vocabulary.h"
#include "platform/directories.h"

namespace names {
namespace {

std::mutex contextMutex;
std::optional<NamesContext> currentContext;
platform::Clock* currentClock = nullptr;

NamesContext contextFromInstallation() {
    return NamesContext{settings::locateInstallation()};
}

std::string directoryOrDefault(std::string_view given, const std::string& fallback) {
    return given.empty() ? fallback : platform::withTrailingSeparator(std::string(given));
}

}  // namespace

void initializeNames(std::string_view programDirectory, std::string_view workingDirectory,
                     std::string_view helpDirectory, std::string_view settingsFile) {
    const NamesContext installation = contextFromInstallation();
    NamesContext context;
    context.programDirectory = directoryOrDefault(programDirectory, installation.programDirectory);
    context.workingDirectory = directoryOrDefault(workingDirectory, installation.workingDirectory);
    context.helpDirectory = directoryOrDefault(helpDirectory, installation.helpDirectory);
    context.settingsFile = settingsFile.empty()
                               ? context.programDirectory + std::string(settings::kSettingsFileName)
                               : std::string(settingsFile);
    const std::lock_guard lock(contextMutex);
    currentContext = context;
}

const NamesContext& namesContext() {
    const std::lock_guard lock(contextMutex);
    if (!currentContext) {
        currentContext = contextFromInstallation();
    }
    return *currentContext;
}

void setNamesClock(platform::Clock* clock) {
    currentClock = clock;
}

platform::Clock& namesClock() {
    return currentClock != nullptr ? *currentClock : platform::systemClock();
}

}  // namespace names
