// MenuEditorDialog: "Infomenü-Konfiguration", the editor of one information menu.
//
// It works on a working copy (mnu.tmp of the program directory): every change of a link, a
// mode, an access lock or a node is written there at once, through the menu-file module.
// "OK" replaces the menu file by the working copy (under the name now in the name field, the
// file of the name it was opened with goes); "Abbruch" leaves the menu file as it was.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/menus/menu_file.h"
#include "config/configuration_dialog.h"
#include "config/input.h"
#include "config/menu_link_dialog.h"
#include "config/menu_links.h"
#include "config/sound_file_choice.h"
#include "platform/sound/sound_player.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace config {

class MenuEditorDialog : public ConfigurationDialog {
    Q_OBJECT

public:
    // The questions the editor asks beside the sound-file choice and the yes/no boxes; the
    // real dialogs unless a test answers them.
    struct Questions {
        std::function<std::optional<LinkChoice>(QWidget*, bool followUp)> link;
        // The chosen TIFF file, empty when cancelled.
        std::function<QString(QWidget*, const QString& title, const QString& directory,
                              const QString& filter)>
            tiffFile;
        std::function<std::optional<std::string>(QWidget*, std::string_view preselect)> user;
        std::function<std::optional<std::string>(QWidget*, const std::vector<std::string>&)> node;
        std::function<std::optional<QString>(QWidget*, const InputRequest&)> number;
        std::function<std::optional<std::string>(QWidget*, const std::string& lock)> accessLock;
        // Shows a fax document in the desktop's viewer; false when there is none.
        std::function<bool(QWidget*, const QString& path)> showDocument;
    };

    static constexpr const char* kMainNodeSuffix = " (Hauptknoten)";

    MenuEditorDialog(const settings::InstallationPaths& paths, const std::string& menuName,
                     QWidget* parent = nullptr);

    Questions& questions() { return questions_; }
    SoundFileChoice& soundFileChoice() { return choice_; }
    // How the last announcement a caption button played went.
    platform::PlayResult lastPlayResult() const { return lastPlayResult_; }

    // The node list, the selection and the captions as shown.
    QListWidget* nodeList() const { return nodes_; }
    QLineEdit* nameField() const { return name_; }
    QString caption(int key) const;
    bool keyMode() const;
    void selectNode(std::string_view node);

    // The buttons' actions.
    void changeLink(int key);
    void setKeyMode(bool keyMode);
    void addNode();
    void deleteNode();
    void makeMainNode();
    void changeAccess();
    // A caption button: plays the key's announcement or shows its fax document.
    void preview(int key);

    void accept() override;

private:
    void createControls();
    QLayout* createKeyRows();
    void listNodes();
    // The selected node's name as the file holds it; empty without a selection.
    std::string selectedNode() const;
    void showNode();
    void showCaptions();
    void showMode(bool keyMode);
    void writeNode();
    bool isListed(std::string_view node) const;
    void addListedNode(const std::string& node);
    std::optional<menus::Branch> askConnectNumber(int key);
    std::optional<menus::Branch> askFaxDocument();
    std::optional<menus::Branch> askVoiceMail(int key);
    bool replaceMenuFile(const std::string& newName);
    void reportUnwritten();

    Questions questions_;
    SoundFileChoice choice_;
    std::string openedName_;
    menus::MenuFile workingCopy_;
    MenuLinkSlots slots_;
    CaptionNames captionNames_;
    platform::PlayResult lastPlayResult_ = platform::PlayResult::FileMissing;

    QLineEdit* name_;
    QListWidget* nodes_;
    QRadioButton* keyModeButton_;
    QRadioButton* followUpButton_;
    std::array<QPushButton*, 10> captions_{};
    std::array<QPushButton*, 10> changes_{};
};

}  // namespace config
