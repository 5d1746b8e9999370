// The consistency check as the user meets it on "OK" and "Übernehmen": the first finding in
// its box, where OK keeps the program open for a correction and Cancel leaves anyway; and,
// when everything is consistent, the offer to start the voice server.
#pragma once

#include <string>

#include "common/settings/installation_paths.h"
#include "config/shell_services.h"

class QWidget;

namespace config {

enum class CheckResult { StayOpen, Close };

CheckResult runConsistencyCheck(QWidget* parent, const settings::InstallationPaths& paths,
                                const ShellServices& services);

// Asks whether to start the voice server, unless it runs already or the program directory
// lies on a network file system (the server belongs to the computer that holds the files).
void offerServerStart(QWidget* parent, const std::string& programDirectory,
                      const ShellServices& services);

}  // namespace config
