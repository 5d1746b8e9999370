// The real computer behind the main window's services.
#include "shell_services.h"

#include <QProcess>
#include <QString>

#include "names/file_start.h"
#include "platform/network_file_system.h"
#include "platform/program_start.h"

namespace config {
namespace {

constexpr int kQueryTimeout = 5000;  // in milliseconds

// One answer line of xdg-mime, or an empty string.
QString askXdgMime(const QStringList& arguments) {
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), arguments);
    if (!query.waitForFinished(kQueryTimeout) || query.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

bool openIniFileWithViewer(const std::string& path) {
    const QString file = QString::fromStdString(path);
    const QString type = askXdgMime({QStringLiteral("query"), QStringLiteral("filetype"), file});
    QString viewer;
    if (!type.isEmpty()) {
        viewer = askXdgMime({QStringLiteral("query"), QStringLiteral("default"), type});
    }
    // An INI file is text: a desktop without a program for its own type opens it as such.
    if (viewer.isEmpty()) {
        viewer = askXdgMime(
            {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
    }
    const std::string opener = names::findExecutable("xdg-open");
    if (viewer.isEmpty() || opener.empty()) {
        return false;
    }
    [[maybe_unused]] const platform::StartResult started =
        platform::startExecutable(opener, {path});
    return true;
}

}  // namespace

ShellServices ShellServices::system() {
    return {
        [](const std::string& name, const std::vector<std::string>& arguments) {
            [[maybe_unused]] const platform::StartResult result =
                platform::startProgram(name, arguments);
        },
        [](const std::string& directory) { return platform::isOnNetworkFileSystem(directory); },
        openIniFileWithViewer,
    };
}

}  // namespace config
