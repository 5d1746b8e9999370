// The MIME type, its opener and the xdg-mime calls.
#include "file_association.h"

#include <cctype>

#include "desktop_entries.h"
#include "listed_files.h"
#include "platform/text_file.h"

namespace installer {
namespace {

constexpr mode_t kFilePermissions = 0644;

}  // namespace

// Vendor "telvanta" with extension "TLG" gives "application/x-telvanta-tlg".
std::string associatedMimeType(const SetupSettings& settings) {
    return "application/x-" + vendorPrefix(settings) + "-" + idPart(settings.extension);
}

// The extension goes through idPart, so the glob is lower case ("*.tlg"). The comment shows it in
// upper case followed by "-Datei" ("TLG-Datei").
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

// Only the first exact occurrence of the attribute text, up to the next double quote, is read.
// Other spacing, single quotes or an empty value give nothing.
std::optional<std::string> packagedMimeType(std::string_view package) {
    constexpr std::string_view kTypeAttribute = "<mime-type type=\"";
    const std::size_t start = package.find(kTypeAttribute);
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t first = start + kTypeAttribute.size();
    const std::size_t end = package.find('"', first);
    if (end == std::string_view::npos || end == first) {
        return std::nullopt;
    }
    return std::string(package.substr(first, end - first));
}

// Nothing happens without an extension. Otherwise the package comes first, then the hidden opener
// entry. Each xdg-mime call follows its install-list record, so the record exists even when the
// call fails, and a failed listing stops before the call. The runner's results are ignored.
bool registerFileAssociation(const SetupSettings& settings,
                             const std::string& installationDirectory,
                             const TargetDirectories& directories, const InstallList& list,
                             CommandRunner& runner) {
    if (settings.extension.empty()) {
        return true;
    }
    const std::string vendor = vendorPrefix(settings);
    // xdg-mime takes a package only when its name is "vendor-name.xml".
    const std::string package =
        installationDirectory + vendor + "-" + idPart(settings.extension) + ".xml";
    std::string mimeType = associatedMimeType(settings);
    // A package that came with the product's files describes the type better than the
    // installer can; one is written only when there is none.
    if (const auto shipped = platform::readFileBytes(package)) {
        const auto type = packagedMimeType(*shipped);
        // A shipped package that names no type fails the step; it does not fall back to the
        // installer's own type.
        if (!type.has_value()) {
            return false;
        }
        mimeType = *type;
    } else if (writeListedFile(package, mimePackageText(settings), kFilePermissions, list) !=
               WriteOutcome::Written) {
        return false;
    }
    // With the example above this is "telvanta-open-tlg.desktop"; the opener is hidden and takes
    // the file as %f.
    const std::string entryId = vendor + "-open-" + idPart(settings.extension) + ".desktop";
    ApplicationEntry opener;
    opener.name = settings.name;
    opener.program = installationDirectory + settings.extensionProgram;
    opener.mimeType = mimeType;
    opener.hidden = true;
    if (!makeListedDirectory(directories.applications, list) ||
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
