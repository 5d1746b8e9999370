// An information menu file: the main node, every node's announcement, and what the keys 1
// to 9 of each node lead to (the follow-up at the end of an announcement is not examined).
#include "common/settings/settings_vocabulary.h"
#include "config/menu_entries.h"
#include "config/settings_checks.h"
#include "platform/case_insensitive_path.h"
#include "platform/directories.h"

namespace config {
namespace {

struct MenuFindings {
    const std::string& programDirectory;
    const platform::ProfileFile& settings;
    const std::function<bool(std::string_view)>& userExists;
};

std::string announcementPath(const std::string& programDirectory, std::string_view name) {
    return programDirectory + std::string(name) + ".pcm";
}

// What is wrong with the link of one key, or nothing.
std::optional<std::string> linkProblem(const MenuFindings& context, const std::string& node,
                                       char key, const MenuLink& link) {
    const std::string where = "<" + node + "> ist auf Taste <" + key + ">";
    const std::string inNode = "im Knoten <" + node + "> der Taste <" + key + ">";
    switch (link.kind) {
        case MenuLinkKind::Board:
            if (isListed(context.settings, settings::kBoardsSection, link.argument)) {
                return std::nullopt;
            }
            return "Dem Knoten " + where + " ein Informations-Brett mit der Nummer " +
                   link.argument + " zugeordnet, dessen Konfiguration unvollständig ist.";
        case MenuLinkKind::FaxPolling: {
            // A document of several pages is stored as name01.tif, name02.tif, …
            const std::string pattern = context.programDirectory + link.argument + "*.tif";
            if (!platform::listMatching(pattern).empty()) {
                return std::nullopt;
            }
            return "Die TIF-Datei, die " + inNode +
                   " zugeordnet ist, ist nicht mehr vorhanden.\n(" + pattern + ")";
        }
        case MenuLinkKind::VoiceMail:
            if (context.userExists(link.argument)) {
                return std::nullopt;
            }
            return "Dem Knoten " + where + " ein Voicemail-Konto mit der Nummer " + link.argument +
                   " zugeordnet, das nicht existiert.";
        case MenuLinkKind::External: {
            const std::string path = announcementPath(context.programDirectory, link.argument);
            if (fileExists(path)) {
                return std::nullopt;
            }
            return "Die PCM-Datei, die " + inNode +
                   " als Bestandteil der Extern-Anbindung zugeordnet ist, ist nicht mehr "
                   "vorhanden.\n(" +
                   path + ")";
        }
        case MenuLinkKind::Announcement: {
            const std::string path = announcementPath(context.programDirectory, link.argument);
            if (fileExists(path)) {
                return std::nullopt;
            }
            return "Die PCM-Datei, die " + inNode +
                   " zugeordnet ist, ist nicht mehr vorhanden.\n(" + path + ")";
        }
        case MenuLinkKind::Connect:
        case MenuLinkKind::PrizeDraw:
        case MenuLinkKind::RoomMonitoring:
        case MenuLinkKind::CallPickup:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> menuProblem(const MenuFindings& context,
                                       const platform::ProfileFile& menu) {
    const std::string mainNode = menu.readString("Start", "Start", "");
    if (mainNode.empty()) {
        return "Es wurde noch kein Hauptknoten definiert.";
    }
    const std::string mainAnnouncement = announcementPath(context.programDirectory, mainNode);
    if (!fileExists(mainAnnouncement)) {
        return "Die PCM-Datei des Hauptknotens fehlt.\n(" + mainAnnouncement + ")";
    }
    for (const std::string& node : menu.readKeys("Verzweigung")) {
        const std::string announcement = announcementPath(context.programDirectory, node);
        if (!fileExists(announcement)) {
            return "Die PCM-Datei für den Knoten <" + node + "> fehlt.\n(" + announcement + ")";
        }
        const NodeLinks links = parseNodeEntries(menu.readString("Verzweigung", node, ""));
        for (std::size_t key = 1; key < links.size(); ++key) {
            if (!links[key]) {
                continue;
            }
            if (std::optional<std::string> problem =
                    linkProblem(context, node, static_cast<char>('0' + key), *links[key])) {
                return problem;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Finding> checkMenu(const platform::ProfileFile& settings,
                                 const std::string& programDirectory, const std::string& menuPath,
                                 const std::function<bool(std::string_view)>& userExists) {
    const MenuFindings context{programDirectory, settings, userExists};
    std::optional<std::string> problem = menuProblem(context, platform::ProfileFile(menuPath));
    if (!problem) {
        return std::nullopt;
    }
    std::string name = menuPath.substr(platform::directoryOf(menuPath).size());
    name.resize(name.size() - 4);  // without ".mnu"
    return Finding{"Konfiguration->Informations-Menüs", "Infomenü <" + name + ">",
                   std::move(*problem)};
}

}  // namespace config
