// An information menu file: the main node, every node's announcement, and what the keys 1
// to 9 of each node lead to (the follow-up at the end of an announcement is not examined).
#include "common/menus/menu_file.h"
#include "common/settings/settings_vocabulary.h"
#include "config/settings_checks.h"
#include "platform/case_insensitive_path.h"
#include "platform/directories.h"
#include "platform/text_format.h"

namespace config {
namespace {

// The messages stand whole, as the user reads them, so that a search for a text finds it.
// clang-format off
constexpr const char* kNoMainNode = "Es wurde noch kein Hauptknoten definiert.";
constexpr const char* kMainNodeAnnouncementMissing = "Die PCM-Datei des Hauptknotens fehlt.\n(%s)";
constexpr const char* kNodeAnnouncementMissing = "Die PCM-Datei für den Knoten <%s> fehlt.\n(%s)";
constexpr const char* kBoardIncomplete = "Dem Knoten <%s> ist auf Taste <%c> ein Informations-Brett mit der Nummer %s zugeordnet, dessen Konfiguration unvollständig ist.";
constexpr const char* kFaxDocumentGone = "Die TIF-Datei, die im Knoten <%s> der Taste <%c> zugeordnet ist, ist nicht mehr vorhanden.\n(%s)";
constexpr const char* kVoiceMailUserUnknown = "Dem Knoten <%s> ist auf Taste <%c> ein Voicemail-Konto mit der Nummer %s zugeordnet, das nicht existiert.";
constexpr const char* kExternalProgramAnnouncementGone = "Die PCM-Datei, die im Knoten <%s> der Taste <%c> als Bestandteil der Extern-Anbindung zugeordnet ist, ist nicht mehr vorhanden.\n(%s)";
constexpr const char* kLinkedAnnouncementGone = "Die PCM-Datei, die im Knoten <%s> der Taste <%c> zugeordnet ist, ist nicht mehr vorhanden.\n(%s)";
// clang-format on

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
                                       char key, const menus::Branch& link) {
    const char* const nodeName = node.c_str();
    switch (link.kind) {
        case menus::BranchKind::Board:
            if (isListed(context.settings, settings::kBoardsSection, link.argument)) {
                return std::nullopt;
            }
            return platform::formatText(kBoardIncomplete, nodeName, key, link.argument.c_str());
        case menus::BranchKind::FaxDocument: {
            // A document of several pages is stored as name01.tif, name02.tif, …
            const std::string pattern = context.programDirectory + link.argument + "*.tif";
            if (!platform::listMatching(pattern).empty()) {
                return std::nullopt;
            }
            return platform::formatText(kFaxDocumentGone, nodeName, key, pattern.c_str());
        }
        case menus::BranchKind::MessageForUser:
            if (context.userExists(link.argument)) {
                return std::nullopt;
            }
            return platform::formatText(kVoiceMailUserUnknown, nodeName, key,
                                        link.argument.c_str());
        case menus::BranchKind::External: {
            const std::string path = announcementPath(context.programDirectory, link.argument);
            if (fileExists(path)) {
                return std::nullopt;
            }
            return platform::formatText(kExternalProgramAnnouncementGone, nodeName, key,
                                        path.c_str());
        }
        case menus::BranchKind::Node: {
            const std::string path = announcementPath(context.programDirectory, link.argument);
            if (fileExists(path)) {
                return std::nullopt;
            }
            return platform::formatText(kLinkedAnnouncementGone, nodeName, key, path.c_str());
        }
        case menus::BranchKind::Connect:
        case menus::BranchKind::PrizeDraw:
        case menus::BranchKind::RoomMonitoring:
        case menus::BranchKind::CallPickup:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> menuProblem(const MenuFindings& context, const menus::MenuFile& menu) {
    const std::string mainNode = menu.startNode();
    if (mainNode.empty()) {
        return kNoMainNode;
    }
    const std::string mainAnnouncement = announcementPath(context.programDirectory, mainNode);
    if (!fileExists(mainAnnouncement)) {
        return platform::formatText(kMainNodeAnnouncementMissing, mainAnnouncement.c_str());
    }
    for (const std::string& node : menu.nodes()) {
        const std::string announcement = announcementPath(context.programDirectory, node);
        if (!fileExists(announcement)) {
            return platform::formatText(kNodeAnnouncementMissing, node.c_str(),
                                        announcement.c_str());
        }
        const menus::EntryList links = menu.entries(node).value_or(menus::EntryList{});
        for (char key = '1'; key <= '9'; ++key) {
            const menus::Branch* link = links.branchFor(key);
            if (link == nullptr) {
                continue;
            }
            if (std::optional<std::string> problem = linkProblem(context, node, key, *link)) {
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
    std::optional<std::string> problem = menuProblem(context, menus::MenuFile(menuPath));
    if (!problem) {
        return std::nullopt;
    }
    std::string name = menuPath.substr(platform::directoryOf(menuPath).size());
    name.resize(name.size() - 4);  // without ".mnu"
    return Finding{"Konfiguration->Informations-Menüs", "Infomenü <" + name + ">",
                   std::move(*problem)};
}

}  // namespace config
