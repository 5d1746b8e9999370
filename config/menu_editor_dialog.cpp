// The menu editor: the node list, the ten links of the node on screen and the writes to
// the working copy.
#include "config/menu_editor_dialog.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "common/desktop/message_box.h"
#include "common/settings/settings_vocabulary.h"
#include "config/dialog_controls.h"
#include "config/menu_access_dialog.h"
#include "config/pcm_preview.h"
#include "config/select.h"
#include "names/file_helpers.h"
#include "names/voice_mail_users.h"
#include "platform/case_fold.h"
#include "platform/case_insensitive_path.h"
#include "platform/profile_file.h"

namespace config {
namespace {

constexpr int kNodeRole = Qt::UserRole;

// The text stands whole, as the user reads it, so that a search for it finds it.
// clang-format off
constexpr const char* kVoiceMailFollowUpQuestion = "Soll nach der Aufnahme der Voicemail (Aufnahmeende mit der Taste #)\nzu einem anderen Knoten gesprungen werden?\n\n(Ansonsten hört der Anrufer die vorhergehende Ansage)";
// clang-format on

QPushButton* button(QWidget* parent, const QString& name, const QString& text) {
    auto* created = new QPushButton(text, parent);
    created->setObjectName(name);
    created->setAutoDefault(false);
    return created;
}

MenuEditorDialog::Questions realQuestions() {
    MenuEditorDialog::Questions questions;
    questions.link = askLinkChoice;
    questions.tiffFile = [](QWidget* owner, const QString& title, const QString& directory,
                            const QString& filter) {
        return QFileDialog::getOpenFileName(owner, title, directory, filter);
    };
    questions.user = selectVoiceMailUser;
    questions.node = [](QWidget* owner, const std::vector<std::string>& nodes) {
        Select dialog(owner, nodes, "");
        return dialog.exec() == QDialog::Accepted ? dialog.selection() : std::nullopt;
    };
    questions.number = askInput;
    questions.accessLock = askAccessLock;
    questions.showDocument = [](QWidget*, const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return questions;
}

std::string baseNameLower(const std::string& path) {
    return platform::foldCase(names::fileNameBody(path));
}

// Announcements are named in any case; a missing one plays nothing.
platform::PlayResult playIfThere(const std::string& pcmPath) {
    if (const std::optional<std::string> existing = platform::resolveExistingPath(pcmPath)) {
        return playPcmFile(*existing);
    }
    return platform::PlayResult::FileMissing;
}

void removeFile(const std::string& path) {
    if (const std::optional<std::string> existing = platform::resolveExistingPath(path)) {
        std::remove(existing->c_str());
    }
}

}  // namespace

MenuEditorDialog::MenuEditorDialog(const settings::InstallationPaths& paths,
                                   const std::string& menuName, QWidget* parent)
    : ConfigurationDialog(paths, QStringLiteral("Infomenü-Konfiguration"), "info",
                          DialogPlacement::Centred, parent),
      questions_(realQuestions()),
      choice_(paths, this),
      openedName_(menuName),
      workingCopy_(paths.programDirectory + std::string(settings::kMenuWorkingCopyName)) {
    const platform::ProfileFile settingsFile(paths.settingsFile);
    captionNames_.user = [](std::string_view userNumber) {
        const std::optional<names::TelbookRecord> user = names::userByNumber(userNumber);
        return user ? user->name : std::string();
    };
    captionNames_.board = [settingsFile](std::string_view board) {
        return settingsFile.readString(settings::kBoardsSection, settings::boardNameKey(board), "");
    };
    captionNames_.soundInput = [settingsFile](std::string_view input) {
        return settingsFile.readString(settings::kWaveInSection, input,
                                       settings::kWaveInCaptionDefault);
    };
    createControls();
    name_->setText(QString::fromStdString(displayName(menuName)));
    // Every edit goes to the working copy; the menu file changes only on "OK".
    const std::string menuPath = settings::menuFile(paths.programDirectory, menuName);
    removeFile(workingCopy_.path());
    if (const std::optional<std::string> existing = platform::resolveExistingPath(menuPath)) {
        if (!names::copyFile(workingCopy_.path(), *existing, names::CopyMode::Overwrite)) {
            showError("Die Datei " + *existing + " konnte nicht nach " + workingCopy_.path() +
                      " kopiert werden.");
        }
    }
    listNodes();
    selectNode(workingCopy_.startNode());
    if (selectedNode().empty() && nodes_->count() > 0) {
        nodes_->setCurrentRow(0);
    }
    showNode();
    connect(nodes_, &QListWidget::currentRowChanged, this, &MenuEditorDialog::showNode);
}

void MenuEditorDialog::createControls() {
    // A menu name is a file name: no directory, no wildcard.
    name_ = lineEdit(this, "name",
                     "[^" + QRegularExpression::escape(QString::fromUtf8(kNotInMenuNames)) + "]*",
                     kMenuNameLength);
    nodes_ = new QListWidget(this);
    nodes_->setObjectName(QStringLiteral("nodes"));
    nodes_->setSortingEnabled(true);
    QPushButton* newNode = button(this, QStringLiteral("newNode"), QStringLiteral("Neuer &Knoten"));
    QPushButton* deleteNode =
        button(this, QStringLiteral("deleteNode"), QStringLiteral("Knoten &löschen"));
    QPushButton* mainNode =
        button(this, QStringLiteral("mainNode"), QStringLiteral("Neuer &Hauptknoten"));
    QPushButton* access = button(this, QStringLiteral("access"),
                                 QStringLiteral("&Zugangskontrolle für diesen Knoten"));
    connect(newNode, &QPushButton::clicked, this, &MenuEditorDialog::addNode);
    connect(deleteNode, &QPushButton::clicked, this, &MenuEditorDialog::deleteNode);
    connect(mainNode, &QPushButton::clicked, this, &MenuEditorDialog::makeMainNode);
    connect(access, &QPushButton::clicked, this, &MenuEditorDialog::changeAccess);

    auto* nodeColumn = new QVBoxLayout;
    nodeColumn->addWidget(buddyLabel(this, "&Name des Infomenüs:", name_));
    nodeColumn->addWidget(name_);
    nodeColumn->addWidget(buddyLabel(this, "&Vorhandene Knoten:", nodes_));
    nodeColumn->addWidget(nodes_, 1);
    nodeColumn->addWidget(newNode);
    nodeColumn->addWidget(deleteNode);
    nodeColumn->addWidget(mainNode);

    auto* linkColumn = new QVBoxLayout;
    linkColumn->addLayout(createKeyRows());
    linkColumn->addWidget(access);
    linkColumn->addWidget(createConfirmButtons());

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(nodeColumn);
    layout->addLayout(linkColumn, 1);
}

QLayout* MenuEditorDialog::createKeyRows() {
    keyModeButton_ = radioButton(this, "keyMode", "&Tastenbelegung dieses Knotens");
    followUpButton_ = radioButton(this, "followUpMode", "&Folgeaktion am Ende dieser Ansage:");
    connect(keyModeButton_, &QRadioButton::clicked, this, [this] { setKeyMode(true); });
    connect(followUpButton_, &QRadioButton::clicked, this, [this] { setKeyMode(false); });
    auto* grid = new QGridLayout;
    grid->addWidget(keyModeButton_, 0, 0, 1, 3);
    for (int key = 0; key <= 9; ++key) {
        captions_[key] = button(this, QStringLiteral("caption%1").arg(key), QString());
        captions_[key]->setMinimumWidth(240);
        changes_[key] = button(this, QStringLiteral("change%1").arg(key), QStringLiteral("<<"));
        connect(captions_[key], &QPushButton::clicked, this, [this, key] { preview(key); });
        connect(changes_[key], &QPushButton::clicked, this, [this, key] { changeLink(key); });
        // The follow-up row stands below the nine keys, under its own radio button.
        const int row = key == 0 ? 11 : key;
        if (key != 0) {
            grid->addWidget(new QLabel(QString::number(key), this), row, 0);
        }
        grid->addWidget(captions_[key], row, 1);
        grid->addWidget(changes_[key], row, 2);
    }
    grid->addWidget(followUpButton_, 10, 0, 1, 3);
    return grid;
}

void MenuEditorDialog::listNodes() {
    const std::string previous = selectedNode();
    const QSignalBlocker blocker(nodes_);
    nodes_->clear();
    std::vector<std::string> names = workingCopy_.nodes();
    const std::string mainNode = workingCopy_.startNode();
    if (!mainNode.empty() && !isListed(mainNode)) {
        names.push_back(mainNode);
    }
    // The file names each node once; the main node may still lack its own entry list.
    for (const std::string& node : names) {
        std::string shown = displayName(node);
        if (platform::equalsIgnoringCase(node, mainNode)) {
            shown += kMainNodeSuffix;
        }
        auto* item = new QListWidgetItem(QString::fromStdString(shown));
        item->setData(kNodeRole, QString::fromStdString(node));
        nodes_->addItem(item);
    }
    selectNode(previous);
    if (selectedNode().empty()) {
        selectNode(mainNode);
    }
}

bool MenuEditorDialog::isListed(std::string_view node) const {
    for (int row = 0; row < nodes_->count(); ++row) {
        if (platform::equalsIgnoringCase(
                nodes_->item(row)->data(kNodeRole).toString().toStdString(), node)) {
            return true;
        }
    }
    const std::vector<std::string> names = workingCopy_.nodes();
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return platform::equalsIgnoringCase(n, node); });
}

void MenuEditorDialog::selectNode(std::string_view node) {
    for (int row = 0; row < nodes_->count(); ++row) {
        if (platform::equalsIgnoringCase(
                nodes_->item(row)->data(kNodeRole).toString().toStdString(), node)) {
            nodes_->setCurrentRow(row);
            return;
        }
    }
}

std::string MenuEditorDialog::selectedNode() const {
    const QListWidgetItem* item = nodes_->currentItem();
    return item != nullptr ? item->data(kNodeRole).toString().toStdString() : std::string();
}

void MenuEditorDialog::showNode() {
    const std::string node = selectedNode();
    slots_ = {};
    if (!node.empty()) {
        playIfThere(paths().programDirectory + node + ".pcm");
        slots_ = slotsOf(workingCopy_.entries(node).value_or(menus::EntryList{}));
    }
    showMode(hasKeyLinks(slots_));
    showCaptions();
}

void MenuEditorDialog::showMode(bool keyMode) {
    keyModeButton_->setChecked(keyMode);
    followUpButton_->setChecked(!keyMode);
    for (int key = 0; key <= 9; ++key) {
        const bool enabled = (key == 0) != keyMode;
        captions_[key]->setEnabled(enabled);
        changes_[key]->setEnabled(enabled);
    }
}

void MenuEditorDialog::showCaptions() {
    for (int key = 0; key <= 9; ++key) {
        captions_[key]->setText(
            QString::fromStdString(linkCaption(slots_[key], key == 0, captionNames_)));
    }
}

QString MenuEditorDialog::caption(int key) const {
    return captions_[key]->text();
}

bool MenuEditorDialog::keyMode() const {
    return keyModeButton_->isChecked();
}

void MenuEditorDialog::setKeyMode(bool keyMode) {
    showMode(keyMode);
    writeNode();
}

void MenuEditorDialog::addListedNode(const std::string& node) {
    // A node of its own: when its announcement ends, it is played again.
    if (!workingCopy_.setEntries(node, {{{'0', menus::BranchKind::Node, node}}, false})) {
        reportUnwritten();
    }
    listNodes();
}

void MenuEditorDialog::writeNode() {
    const std::string node = selectedNode();
    if (node.empty()) {
        return;
    }
    const menus::EntryList list = entryListOf(slots_, keyMode());
    if (!workingCopy_.setEntries(node, list)) {
        reportUnwritten();
        return;
    }
    for (const menus::Branch& branch : list.branches) {
        if (branch.kind == menus::BranchKind::Node && !isListed(branch.argument)) {
            addListedNode(branch.argument);
        }
    }
}

void MenuEditorDialog::changeLink(int key) {
    if (selectedNode().empty()) {
        return;
    }
    setKeyMode(key != 0);
    const std::optional<LinkChoice> choice = questions_.link(this, key == 0);
    if (!choice) {
        return;
    }
    std::optional<menus::Branch> link;
    switch (*choice) {
        case LinkChoice::Disable:
            break;
        case LinkChoice::Announcement: {
            const std::optional<std::string> file =
                choice_.choose(SoundFileLocation::ProgramDirectory);
            if (!file) {
                return;
            }
            link = menus::Branch{'0', menus::BranchKind::Node, baseNameLower(*file)};
            break;
        }
        case LinkChoice::FaxPolling:
            link = askFaxDocument();
            break;
        case LinkChoice::VoiceMail:
            link = askVoiceMail(key);
            break;
        case LinkChoice::Connect:
            link = askConnectNumber(key);
            break;
    }
    if (*choice != LinkChoice::Disable && !link) {
        return;
    }
    if (link) {
        link->key = static_cast<char>('0' + key);
        link->argument.resize(std::min(link->argument.size(), kMaxLinkArgument));
    }
    slots_[key] = link;
    writeNode();
    showCaptions();
}

std::optional<menus::Branch> MenuEditorDialog::askConnectNumber(int key) {
    const std::optional<menus::Branch>& current = slots_[key];
    const InputRequest request{
        QStringLiteral("Mit welcher Nummer soll verbunden werden? (evt. Amts-O mit angeben)"),
        current && current->kind == menus::BranchKind::Connect
            ? QString::fromStdString(current->argument)
            : QString(),
        Input::kLongestText, InputCharacters::TelephoneNumber, "verart"};
    const std::optional<QString> number = questions_.number(this, request);
    if (!number) {
        return std::nullopt;
    }
    return menus::Branch{'0', menus::BranchKind::Connect, number->toStdString()};
}

std::optional<menus::Branch> MenuEditorDialog::askFaxDocument() {
    const QString chosen = questions_.tiffFile(this, QStringLiteral("TIFF-Datei (Fax) verbinden"),
                                               QString::fromStdString(paths().programDirectory),
                                               QStringLiteral("TIFF-Dateien (*.tif)"));
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    const std::string fileName = names::fileName(chosen.toStdString());
    const std::string directory = paths().programDirectory;
    if (!names::existFile(directory + fileName) &&
        !names::existFile(directory + names::fileNameBody(fileName) + "01.TIF")) {
        showError("Die TIFF-Datei muß sich im Hauptverzeichnis von Telvanta befinden!");
        return std::nullopt;
    }
    const std::optional<std::string> argument = faxArgument(fileName);
    if (!argument) {
        showError("Sie müssen eine TIFF-Datei wählen");
        return std::nullopt;
    }
    return menus::Branch{'0', menus::BranchKind::FaxDocument, *argument};
}

std::optional<menus::Branch> MenuEditorDialog::askVoiceMail(int key) {
    const std::optional<menus::Branch>& current = slots_[key];
    const std::string preselect =
        current && current->kind == menus::BranchKind::MessageForUser ? current->argument : "";
    const std::optional<std::string> user = questions_.user(this, preselect);
    if (!user) {
        return std::nullopt;
    }
    std::string followUp;
    if (desktop::askQuestion(this, kVoiceMailFollowUpQuestion, "Option",
                             desktop::MessageIcon::Question, desktop::QuestionButtons::YesNo)) {
        followUp = questions_.node(this, workingCopy_.nodes()).value_or("");
    }
    if (!workingCopy_.setMailFollowUp(*user, followUp)) {
        reportUnwritten();
    }
    return menus::Branch{'0', menus::BranchKind::MessageForUser, *user};
}

void MenuEditorDialog::preview(int key) {
    const std::optional<menus::Branch>& link = slots_[key];
    if (!link) {
        return;
    }
    const std::string& directory = paths().programDirectory;
    switch (link->kind) {
        case menus::BranchKind::FaxDocument:
            if (!questions_.showDocument(
                    this, QString::fromStdString(
                              platform::resolveExistingPath(directory + link->argument + ".tif")
                                  .value_or(directory + link->argument + ".tif")))) {
                showError("Keine Applikation zur Anzeige von TIF-Dateien gefunden");
            }
            return;
        case menus::BranchKind::Node:
        case menus::BranchKind::External:
            lastPlayResult_ = playIfThere(directory + link->argument + ".pcm");
            return;
        case menus::BranchKind::MessageForUser:
            lastPlayResult_ = playIfThere(directory + "MAIL/ID" + link->argument + ".pcm");
            return;
        case menus::BranchKind::Board:
        case menus::BranchKind::CallPickup:
        case menus::BranchKind::Connect:
        case menus::BranchKind::RoomMonitoring:
        case menus::BranchKind::PrizeDraw:
            return;
    }
}

void MenuEditorDialog::addNode() {
    const std::optional<std::string> file = choice_.choose(SoundFileLocation::ProgramDirectory);
    if (!file) {
        return;
    }
    const std::string node = baseNameLower(*file);
    if (!isListed(node)) {
        addListedNode(node);
    }
    selectNode(node);
}

void MenuEditorDialog::deleteNode() {
    const std::string node = selectedNode();
    if (node.empty()) {
        return;
    }
    if (platform::equalsIgnoringCase(node, workingCopy_.startNode())) {
        desktop::showMessageBox(this,
                                "Der Hauptknoten kann erst gelöscht werden, wenn er durch einen "
                                "anderen ersetzt wurde.",
                                "Hinweis", desktop::MessageIcon::Information);
        return;
    }
    if (!workingCopy_.removeNode(node)) {
        reportUnwritten();
    }
    listNodes();
    showNode();
}

void MenuEditorDialog::makeMainNode() {
    const std::string node = selectedNode();
    if (node.empty()) {
        return;
    }
    if (!workingCopy_.setStartNode(node)) {
        reportUnwritten();
    }
    listNodes();
}

void MenuEditorDialog::changeAccess() {
    const std::string node = selectedNode();
    if (node.empty()) {
        return;
    }
    const std::optional<std::string> lock =
        questions_.accessLock(this, workingCopy_.accessLock(node));
    if (lock && !workingCopy_.setAccessLock(node, *lock)) {
        reportUnwritten();
    }
}

void MenuEditorDialog::accept() {
    const std::string newName = platform::foldCase(name_->text().trimmed().toStdString());
    if (newName.empty()) {
        showError("Der obenstehende Name für dieses Infomenü ist ungültig");
        return;
    }
    if (!workingCopy_.exists() || nodes_->count() == 0) {
        showError("Dieses Infomenü ist noch nicht vollständig");
        return;
    }
    if (replaceMenuFile(newName)) {
        removeFile(workingCopy_.path());
        QDialog::accept();
    }
}

bool MenuEditorDialog::replaceMenuFile(const std::string& newName) {
    const std::string& directory = paths().programDirectory;
    const std::string target = settings::menuFile(directory, newName);
    // The files the new one replaces: the menu as opened (renamed) and a menu of the new
    // name spelt in other case. They go only once the copy is complete, so that a failed
    // copy loses no menu.
    const std::optional<std::string> replaced[] = {
        platform::resolveExistingPath(settings::menuFile(directory, openedName_)),
        platform::resolveExistingPath(target)};
    if (!names::copyFile(target, workingCopy_.path(), names::CopyMode::Overwrite)) {
        reportNotWritten({target});
        return false;
    }
    for (const std::optional<std::string>& file : replaced) {
        if (file && *file != target) {
            std::remove(file->c_str());
        }
    }
    return true;
}

void MenuEditorDialog::reportUnwritten() {
    reportNotWritten({workingCopy_.path()});
}

}  // namespace config
