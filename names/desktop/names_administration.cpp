// NamesAdministration and runNamesAdministration.
#include "names/desktop/names_administration.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>

#include "common/desktop/display_check.h"
#include "common/desktop/message_box.h"
#include "common/settings/settings_vocabulary.h"
#include "names/desktop/help_topics.h"
#include "names/desktop/names_dialogs.h"
#include "names/mail_addresses.h"
#include "names/names_context.h"
#include "names/number_filter.h"
#include "names/record_checks.h"
#include "names/telbook_file.h"
#include "names/time_profile_shortcut.h"
#include "names/voice_mail_users.h"

namespace names_desktop {
namespace {

QTableView* makeList(TelbookListModel* model, const QString& name, QWidget* parent) {
    auto* list = new QTableView(parent);
    list->setObjectName(name);
    list->setModel(model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setTabKeyNavigation(false);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->setMinimumSize(620, 260);
    return list;
}

QPushButton* makeButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QString deleteQuestion(const names::TelbookRecord& record) {
    const QString name = QString::fromStdString(record.name);
    if (record.isVoiceMailUser()) {
        return QStringLiteral("Soll der Voice-Mail-Benutzer %1 (%2) gelöscht werden?")
            .arg(QString::fromStdString(record.userNumber), name);
    }
    return QStringLiteral("Soll der Telefonbucheintrag „%1“ gelöscht werden?").arg(name);
}

}  // namespace

std::vector<TimeProfileChoice> timeProfileChoices() {
    std::vector<TimeProfileChoice> choices;
    for (const std::string& profile :
         names::namesContext().settings().readKeys(settings::kTimeProfilesSection)) {
        choices.push_back({QString::fromStdString(profile),
                           QString::fromStdString(names::shortcutCode(profile))});
    }
    return choices;
}

NamesAdministration::NamesAdministration(QWidget* parent)
    : QDialog(parent),
      users_(new TelbookListModel(RecordKind::VoiceMailUser, this)),
      phoneBook_(new TelbookListModel(RecordKind::PhoneBookEntry, this)),
      tabs_(new QTabWidget(this)),
      pinHint_(new QLabel(this)) {
    setObjectName(QStringLiteral("namesAdministration"));
    setWindowTitle(QStringLiteral("Benutzerverwaltung und Telefonbuch"));

    userList_ = makeList(users_, QStringLiteral("userList"), tabs_);
    phoneBookList_ = makeList(phoneBook_, QStringLiteral("phoneBookList"), tabs_);
    tabs_->addTab(userList_, QStringLiteral("Voice-Mail-&Benutzer"));
    tabs_->addTab(phoneBookList_, QStringLiteral("&Telefonbuch"));

    newButton_ = makeButton(QStringLiteral("&Neu..."), QStringLiteral("newButton"), this);
    editButton_ = makeButton(QStringLiteral("B&earbeiten..."), QStringLiteral("editButton"), this);
    deleteButton_ = makeButton(QStringLiteral("&Löschen"), QStringLiteral("deleteButton"), this);
    QPushButton* help = makeButton(QStringLiteral("&Hilfe"), QStringLiteral("helpButton"), this);
    QPushButton* close =
        makeButton(QStringLiteral("Schließen"), QStringLiteral("closeButton"), this);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(newButton_);
    buttons->addWidget(editButton_);
    buttons->addWidget(deleteButton_);
    buttons->addStretch();
    buttons->addWidget(help);
    buttons->addWidget(close);
    pinHint_->setObjectName(QStringLiteral("pinHint"));
    pinHint_->setWordWrap(true);
    auto* lists = new QVBoxLayout;
    lists->addWidget(tabs_, 1);
    lists->addWidget(pinHint_);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);

    connect(newButton_, &QPushButton::clicked, this, &NamesAdministration::addRecord);
    connect(editButton_, &QPushButton::clicked, this, &NamesAdministration::editSelected);
    connect(deleteButton_, &QPushButton::clicked, this, &NamesAdministration::deleteSelected);
    connect(help, &QPushButton::clicked, this, [this] { showAdministrationHelp(this); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(tabs_, &QTabWidget::currentChanged, this, &NamesAdministration::updateButtons);
    connect(tabs_, &QTabWidget::currentChanged, this, &NamesAdministration::updatePinHint);
    for (QTableView* list : {userList_, phoneBookList_}) {
        list->installEventFilter(this);
        connect(list, &QTableView::doubleClicked, this, &NamesAdministration::editSelected);
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &NamesAdministration::updateButtons);
    }
    reload();
    userList_->setFocus();
}

bool NamesAdministration::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == userList_ || watched == phoneBookList_)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            editSelected();
            return true;
        }
        if (key == Qt::Key_Delete) {
            deleteSelected();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void NamesAdministration::reload() {
    const std::vector<names::TelbookRecord> records = names::administeredRecords();
    const std::vector<TimeProfileChoice> timeProfiles = timeProfileChoices();
    for (auto [list, model] :
         {std::pair{userList_, users_}, std::pair{phoneBookList_, phoneBook_}}) {
        // The selection stays on its record while the record is there, else on the first row.
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        const std::optional<names::TelbookRecord> kept =
            selected.isEmpty() ? std::nullopt
                               : std::optional(model->record(selected.front().row()));
        model->setRecords(records, timeProfiles);
        list->resizeColumnsToContents();
        const int row = kept ? model->rowOf(*kept) : -1;
        if (model->rowCount() > 0) {
            list->selectRow(std::max(row, 0));
        }
    }
    pinHint_->setText(QString::fromStdString(names::usersWithoutPinHint(records)));
    updateButtons();
    updatePinHint();
}

void NamesAdministration::updatePinHint() {
    pinHint_->setVisible(shownKind() == RecordKind::VoiceMailUser && !pinHint_->text().isEmpty());
}

RecordKind NamesAdministration::shownKind() const {
    return tabs_->currentWidget() == userList_ ? RecordKind::VoiceMailUser
                                               : RecordKind::PhoneBookEntry;
}

QTableView* NamesAdministration::shownList() const {
    return shownKind() == RecordKind::VoiceMailUser ? userList_ : phoneBookList_;
}

TelbookListModel* NamesAdministration::shownModel() const {
    return shownKind() == RecordKind::VoiceMailUser ? users_ : phoneBook_;
}

const names::TelbookRecord* NamesAdministration::selectedRecord() const {
    const QModelIndexList rows = shownList()->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return nullptr;
    }
    return &shownModel()->record(rows.front().row());
}

void NamesAdministration::select(const names::TelbookRecord& record) {
    tabs_->setCurrentWidget(kindOf(record) == RecordKind::VoiceMailUser ? userList_
                                                                        : phoneBookList_);
    const int row = shownModel()->rowOf(record);
    if (row >= 0) {
        shownList()->selectRow(row);
    }
    shownList()->setFocus();
}

void NamesAdministration::updateButtons() {
    const bool hasSelection = selectedRecord() != nullptr;
    editButton_->setEnabled(hasSelection);
    deleteButton_->setEnabled(hasSelection);
}

RecordEditor* NamesAdministration::makeEditor(RecordKind kind, EditorPurpose purpose,
                                              const names::TelbookRecord& record) {
    auto* editor =
        new RecordEditor(this, kind, purpose, names::voiceMailNumberLength(), timeProfileChoices());
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setRecord(record, record.isVoiceMailUser()
                                  ? QString::fromStdString(names::mailAddressOf(record.userNumber))
                                  : QString());
    const names::TelbookRecord original = record;
    editor->setCommit([this, purpose, original](const names::TelbookRecord& changed,
                                                const std::string& mailAddress) {
        const names::AdministrationResult result =
            purpose == EditorPurpose::NewRecord
                ? names::addRecord(changed, mailAddress)
                : names::replaceRecord(original, changed, mailAddress);
        saved_ = saved_ || result.saved;
        return result;
    });
    connect(editor, &QDialog::finished, this, [this, editor](int result) {
        reload();
        if (result == QDialog::Accepted) {
            select(editor->record());
        }
    });
    return editor;
}

RecordEditor* NamesAdministration::openEditor(RecordKind kind, EditorPurpose purpose,
                                              const names::TelbookRecord& record) {
    RecordEditor* editor = makeEditor(kind, purpose, record);
    editor->open();
    return editor;
}

void NamesAdministration::learnNumber(const QString& number, const QString& name) {
    const std::string filtered = names::filterNumber(number.toStdString());
    const names::TelbookFile::Match hasNumber = names::withTelephone(filtered);
    names::TelbookRecord record;
    EditorPurpose purpose = EditorPurpose::NewRecord;
    for (const names::TelbookRecord& existing : names::administeredRecords()) {
        if (hasNumber(existing)) {
            record = existing;
            purpose = EditorPurpose::ChangeRecord;
            break;
        }
    }
    if (purpose == EditorPurpose::NewRecord) {
        record.telephone = filtered;
        record.name = name.trimmed().toStdString();
    }
    makeEditor(kindOf(record), purpose, record)->exec();
}

void NamesAdministration::addRecord() {
    openEditor(shownKind(), EditorPurpose::NewRecord, names::TelbookRecord{});
}

void NamesAdministration::editSelected() {
    if (const names::TelbookRecord* record = selectedRecord()) {
        openEditor(shownKind(), EditorPurpose::ChangeRecord, *record);
    }
}

void NamesAdministration::deleteSelected() {
    const names::TelbookRecord* selected = selectedRecord();
    if (selected == nullptr) {
        return;
    }
    auto* question =
        new QMessageBox(QMessageBox::Question, QStringLiteral("Löschen"), deleteQuestion(*selected),
                        QMessageBox::Yes | QMessageBox::No, this);
    question->setObjectName(QStringLiteral("deleteQuestion"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setDefaultButton(QMessageBox::No);
    question->button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    question->button(QMessageBox::No)->setText(QStringLiteral("&Nein"));
    const names::TelbookRecord record = *selected;
    connect(question, &QMessageBox::finished, this, [this, question, record] {
        if (question->clickedButton() == question->button(QMessageBox::Yes)) {
            const names::AdministrationResult result = names::removeRecord(record);
            saved_ = saved_ || result.saved;
            report(result);
        }
        reload();
    });
    question->open();
}

void NamesAdministration::report(const names::AdministrationResult& result) {
    if (!result.message.empty()) {
        desktop::showMessageBox(
            this, result.message, result.saved ? "Warnung" : "Fehler",
            result.saved ? desktop::MessageIcon::Warning : desktop::MessageIcon::Error);
    }
}

bool runNamesAdministration(QWidget* parent, const QString& number, const QString& name) {
    if (desktop::isHeadless()) {
        return false;
    }
    NamesAdministration administration(parent);
    const bool learning = !names::filterNumber(number.toStdString()).empty();
    if (learning) {
        administration.learnNumber(number, name);
    } else {
        administration.exec();
    }
    return administration.saved();
}

}  // namespace names_desktop
