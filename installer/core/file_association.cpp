// The MIME type, its opener and the xdg-mime calls.
#include "file_association.h"

#include <cctype>

#include "desktop_entries.h"
#include "listed_files.h"

namespace installer {
namespace {

constexpr mode_t kFilePermissions = 0644;

}  // namespace

std::string associatedMimeType(const SetupSettings& settings) {
    return "application/x-" + vendorPrefix(settings) + "-" + idPart(settings.extension);
}

std::string mimePackageText(const SetupSettings& settings) {
    const std::string extension = idPart(settings.extension);
    std::string upperCase;
    for (const char character : extension) {
        upperCase += static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" +
           associatedMimeType(settings) + "\">\n    <comment>" + upperCase +
           "-Datei</comment>\n    <glob pattern=\"*." + extension +
           "\"/>\n  </mime-type>\n</mime-info>\n";
}

bool registerFileAssociation(const SetupSettings& settings,
                             const std::string& installationDirectory,
                             const TargetDirectories& directories, const InstallList& list,
                             CommandRunner& runner) {
    if (settings.extension.empty()) {
        return true;
    }
    const std::string vendor = vendorPrefix(settings);
    const std::string mimeType = associatedMimeType(settings);
    // xdg-mime takes a package only when its name is "vendor-name.xml".
    const std::string package =
        installationDirectory + vendor + "-" + idPart(settings.extension) + ".xml";
    const std::string entryId = vendor + "-open-" + idPart(settings.extension) + ".desktop";
    ApplicationEntry opener;
    opener.name = settings.name;
    opener.program = installationDirectory + settings.extensionProgram;
    opener.mimeType = mimeType;
    opener.hidden = true;
    if (writeListedFile(package, mimePackageText(settings), kFilePermissions, list) !=
            WriteOutcome::Written ||
        !makeListedDirectory(directories.applications, list) ||
        writeListedFile(directories.applications + entryId, applicationEntryText(opener),
                        kFilePermissions, list) != WriteOutcome::Written) {
        return false;
    }
    if (!list.add(ItemKind::MimePackage, {package})) {
        return false;
    }
    runner.run({"xdg-mime", "install", "--mode", "user", package});
    if (!list.add(ItemKind::DefaultApplication, {directories.mimeApps, mimeType, entryId})) {
        return false;
    }
    runner.run({"xdg-mime", "default", entryId, mimeType});
    return true;
}

}  // namespace installer
