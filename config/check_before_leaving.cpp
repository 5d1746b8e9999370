// Showing the consistency check's finding and offering the server start.
#include "check_before_leaving.h"

#include "common/desktop/message_box.h"
#include "common/settings/program_titles.h"
#include "config/consistency_check.h"
#include "names/voice_mail_users.h"
#include "platform/directories.h"
#include "platform/window_presence.h"

namespace config {

CheckResult runConsistencyCheck(QWidget* parent, const settings::InstallationPaths& paths,
                                const ShellServices& services) {
    const CheckedInstallation installation{
        paths.programDirectory, paths.settings(),
        [](std::string_view userNumber) { return names::userByNumber(userNumber).has_value(); }};
    if (const std::optional<Finding> finding = findFirstProblem(installation)) {
        const bool correct =
            desktop::askQuestion(parent, findingText(*finding), std::string(kFindingTitle),
                                 desktop::MessageIcon::Error, desktop::QuestionButtons::OkCancel);
        return correct ? CheckResult::StayOpen : CheckResult::Close;
    }
    offerServerStart(parent, paths.programDirectory, services);
    return CheckResult::Close;
}

void offerServerStart(QWidget* parent, const std::string& programDirectory,
                      const ShellServices& services) {
    if (!platform::isAbsolutePath(programDirectory) ||
        services.isOnNetworkFileSystem(programDirectory) ||
        platform::windowExists(settings::kVoiceServerTitle)) {
        return;
    }
    if (desktop::askQuestion(parent,
                             "Der Voice-Server wurde noch nicht gestartet.\nSoll dies jetzt "
                             "geschehen?",
                             settings::kConfigurationTitle, desktop::MessageIcon::Question,
                             desktop::QuestionButtons::YesNo)) {
        services.startProgram("tv_serv", {"nosplash"});
    }
}

}  // namespace config
