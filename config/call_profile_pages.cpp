// The controls of the call profile pages, and what each page checks and stores.
#include "config/call_profile_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "common/desktop/message_box.h"
#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "config/dialog_controls.h"
#include "config/pcm_preview.h"

namespace config {
namespace {

const QString kDigits = QStringLiteral("[0-9]*");
const QString kTelephoneNumber = QStringLiteral("[0-9 ()/*-]*");
constexpr int kConnectNumberLength = 39;
constexpr int kAnnouncementNameLength = 259;

// The text stands whole, as the user reads it, so that a search for it finds it.
// clang-format off
constexpr const char* kPerNumberAnnouncementHint = "Sie haben im Dialog 'Allgemeine Einstellungen' die Option 'MSN-abhängige Ansage' aktiviert. Die in diesem Profil konfigurierte Ansage wird deshalb nur dann verwendet, wenn die MSN-abhängige Datei (MSNnnnnn.pcm) nicht gefunden wird";
// clang-format on

std::string text(const QLineEdit* field) {
    return field->text().toStdString();
}

void showText(QLineEdit* field, const std::string& value) {
    field->setText(QString::fromStdString(value));
}

template <std::size_t count>
std::size_t checkedIndex(const std::array<QRadioButton*, count>& buttons) {
    for (std::size_t n = 0; n < count; ++n) {
        if (buttons[n]->isChecked()) {
            return n;
        }
    }
    return 0;
}

bool connectOffered(const platform::ProfileFile& settingsFile) {
    const int services =
        settingsFile.readInt(settings::kCapiServicesSection, settings::capiServicesKey(1), 0);
    return (services & settings::kServiceHoldRetrieve) != 0;
}

}  // namespace

// ---- Shared ----------------------------------------------------------------------------------

CallProfilePage::CallProfilePage(settings::InstallationPaths paths, std::string profile,
                                 QWidget* parent)
    : QWidget(parent), paths_(std::move(paths)), profile_(std::move(profile)) {}

void CallProfilePage::loadOnce() {
    if (!loaded_) {
        loaded_ = true;
        // Showing the stored values is no change of the profile.
        const QSignalBlocker quiet(this);
        load();
    }
}

void CallProfilePage::watch(QCheckBox* box) {
    connect(box, &QCheckBox::toggled, this, &CallProfilePage::changed);
}

void CallProfilePage::watch(QRadioButton* button) {
    connect(button, &QRadioButton::toggled, this, &CallProfilePage::changed);
}

void CallProfilePage::watch(QLineEdit* field) {
    connect(field, &QLineEdit::textEdited, this, &CallProfilePage::changed);
}

// ---- "Allgemeines" ---------------------------------------------------------------------------

GeneralPage::GeneralPage(const settings::InstallationPaths& paths, const std::string& profile,
                         QWidget* parent)
    : CallProfilePage(paths, profile, parent),
      answer_(checkBox(this, "answer", "&System aktiv (Rufannahme)")),
      userList_(
          checkBox(this, "userList", "&Benutzerliste abhörbar (Funktion 4 in der Startansage)")),
      prepaid_(checkBox(this, "prepaid", "Am Anfang &Prepaid-Kartennummer abfragen")),
      noDtmf_(checkBox(this, "noDtmf",
                       "&Keine Aktionen des Anrufers zulassen (Tonerkennung deaktiviert)")),
      voiceMail_(checkBox(this, "voiceMail",
                          "&Voicemail-Funktionen aktiv (Funktion 1,2,3 in der Startansage)")),
      menu_(new QComboBox(this)),
      menuOnly_(
          checkBox(this, "menuOnly", "So&fort ins Infomenü (Startansage wird nicht verwendet)")) {
    menu_->setObjectName(QStringLiteral("menu"));
    // The question for a prepaid card is not offered; its stored value is kept.
    prepaid_->hide();
    for (QCheckBox* box : {answer_, userList_, prepaid_, noDtmf_, voiceMail_, menuOnly_}) {
        watch(box);
    }
    connect(noDtmf_, &QCheckBox::toggled, this, &GeneralPage::enableByDtmf);
    connect(menu_, &QComboBox::activated, this, &CallProfilePage::changed);

    auto* menuRow = new QHBoxLayout;
    menuRow->addWidget(buddyLabel(this, "&Infomenü:", menu_));
    menuRow->addWidget(menu_, 1);
    auto* layout = new QVBoxLayout(this);
    for (QCheckBox* box : {answer_, noDtmf_, userList_, voiceMail_, prepaid_}) {
        layout->addWidget(box);
    }
    layout->addLayout(menuRow);
    layout->addWidget(menuOnly_);
    layout->addStretch();
}

void GeneralPage::load() {
    read_ = readGeneral(paths().settings(), profile());
    for (const std::string& name : menuChoices(paths().programDirectory)) {
        menu_->addItem(QString::fromStdString(name));
    }
    // A menu whose file is missing stays chosen, so that storing the page does not lose it;
    // the consistency check reports it.
    const QString stored = QString::fromStdString(read_.menu);
    if (menu_->findText(stored) < 0) {
        menu_->addItem(stored);
    }
    menu_->setCurrentText(stored);
    answer_->setChecked(read_.answer);
    userList_->setChecked(read_.userList);
    prepaid_->setChecked(read_.prepaid);
    noDtmf_->setChecked(read_.noDtmf);
    voiceMail_->setChecked(read_.voiceMail);
    menuOnly_->setChecked(read_.menuOnly);
    enableByDtmf();
}

void GeneralPage::enableByDtmf() {
    const bool callerMayAct = !noDtmf_->isChecked();
    userList_->setEnabled(callerMayAct);
    voiceMail_->setEnabled(callerMayAct);
    prepaid_->setEnabled(callerMayAct);
}

PageResult GeneralPage::apply() {
    CallProfileGeneral values;
    values.answer = answer_->isChecked();
    values.menu = menu_->currentText().toStdString();
    values.menuOnly = menuOnly_->isChecked();
    values.userList = userList_->isChecked();
    values.prepaid = prepaid_->isChecked();
    values.noDtmf = noDtmf_->isChecked();
    values.voiceMail = voiceMail_->isChecked();
    return stored(writeGeneral(paths().settings(), profile(), values));
}

// ---- "Startansage" ---------------------------------------------------------------------------

AnnouncementPage::AnnouncementPage(const settings::InstallationPaths& paths,
                                   const std::string& profile, QWidget* parent)
    : CallProfilePage(paths, profile, parent),
      connectNumber_(lineEdit(this, "connectNumber", kTelephoneNumber, kConnectNumberLength)),
      playFile_(lineEdit(this, "playFile", QString(), kAnnouncementNameLength)),
      choice_(paths, this) {
    after_[static_cast<std::size_t>(AfterAnnouncement::Repeat)] =
        radioButton(this, "afterRepeat", "&zurück zur Startansage");
    after_[static_cast<std::size_t>(AfterAnnouncement::Record)] =
        radioButton(this, "afterRecord", "&Aufnahme");
    after_[static_cast<std::size_t>(AfterAnnouncement::Connect)] =
        radioButton(this, "afterConnect", "&Verbinden mit:");
    after_[static_cast<std::size_t>(AfterAnnouncement::HangUp)] =
        radioButton(this, "afterHangUp", "Auf&legen");
    for (QRadioButton* button : after_) {
        watch(button);
    }
    watch(connectNumber_);
    watch(playFile_);
    auto* browseButton = new QPushButton(QStringLiteral("&Durchsuchen"), this);
    browseButton->setObjectName(QStringLiteral("browse"));
    browseButton->setAutoDefault(false);
    connect(browseButton, &QPushButton::clicked, this, &AnnouncementPage::browse);

    auto* announcement = new QGroupBox(QStringLiteral("Startansage"), this);
    auto* announcementRow = new QHBoxLayout(announcement);
    announcementRow->addWidget(playFile_, 1);
    announcementRow->addWidget(browseButton);

    auto* actions = new QGroupBox(QStringLiteral("Aktion nach der Startansage:"), this);
    auto* actionLayout = new QGridLayout(actions);
    actionLayout->addWidget(after_[0], 0, 0);
    actionLayout->addWidget(after_[1], 1, 0);
    actionLayout->addWidget(after_[2], 2, 0);
    actionLayout->addWidget(connectNumber_, 2, 1);
    actionLayout->addWidget(after_[3], 3, 0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(announcement);
    layout->addWidget(actions);
    layout->addStretch();
}

void AnnouncementPage::load() {
    const platform::ProfileFile settingsFile = paths().settings();
    const CallProfileAnnouncement values = readAnnouncement(settingsFile, profile());
    const bool offered = connectOffered(settingsFile);
    after_[static_cast<std::size_t>(AfterAnnouncement::Connect)]->setEnabled(offered);
    connectNumber_->setEnabled(offered);
    after_[static_cast<std::size_t>(values.after)]->setChecked(true);
    showText(connectNumber_, values.connectNumber);
    showText(playFile_, values.playFile);
    play();
}

void AnnouncementPage::play() const {
    const std::string name = fileNamePart(text(playFile_));
    if (!name.empty()) {
        playPcmFile(paths().programDirectory + name);
    }
}

void AnnouncementPage::browse() {
    const std::optional<std::string> chosen = choice_.choose(SoundFileLocation::ProgramDirectory);
    if (!chosen) {
        return;
    }
    showText(playFile_, fileNamePart(*chosen));
    emit changed();
    play();
}

PageResult AnnouncementPage::apply() {
    const auto after = static_cast<AfterAnnouncement>(checkedIndex(after_));
    if (after == AfterAnnouncement::Connect && connectNumber_->text().isEmpty()) {
        desktop::showMessageBox(this,
                                "Sie müssen noch eine Nummer für das Weiterverbinden angeben!",
                                "Fehler", desktop::MessageIcon::Error);
        connectNumber_->setFocus();
        return PageResult::Refused;
    }
    if (const auto problem = announcementProblem(paths().programDirectory, text(playFile_))) {
        desktop::showMessageBox(this, *problem, "Fehler", desktop::MessageIcon::Error);
        return PageResult::Refused;
    }
    const platform::ProfileFile settingsFile = paths().settings();
    const CallProfileAnnouncement values{
        .playFile = text(playFile_), .after = after, .connectNumber = text(connectNumber_)};
    if (!writeAnnouncement(settingsFile, profile(), values)) {
        return PageResult::NotWritten;
    }
    if (!settings::readSetting(settingsFile, settings::common::kStartAnnouncement)
             .starts_with('Z')) {
        desktop::showMessageBox(this, kPerNumberAnnouncementHint, "Hinweis",
                                desktop::MessageIcon::Warning);
    }
    return PageResult::Stored;
}

// ---- "Protokolle" ----------------------------------------------------------------------------

LogPage::LogPage(const settings::InstallationPaths& paths, const std::string& profile,
                 QWidget* parent)
    : CallProfilePage(paths, profile, parent),
      callerActions_(checkBox(this, "callerActions", "Aktionen der Anrufer &aufzeichnen")) {
    callerLog_[static_cast<std::size_t>(CallerLog::Off)] = radioButton(this, "logOff", "A&us");
    callerLog_[static_cast<std::size_t>(CallerLog::VoiceCalls)] =
        radioButton(this, "logVoiceCalls", "&Sprachanrufe");
    callerLog_[static_cast<std::size_t>(CallerLog::All)] = radioButton(this, "logAll", "A&lles");
    auto* callerLog = new QGroupBox(QStringLiteral("Anruferprotokoll:"), this);
    auto* callerLogLayout = new QVBoxLayout(callerLog);
    for (QRadioButton* button : callerLog_) {
        watch(button);
        callerLogLayout->addWidget(button);
    }
    watch(callerActions_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(callerLog);
    layout->addWidget(callerActions_);
    layout->addStretch();
}

void LogPage::load() {
    const CallProfileLogs values = readLogs(paths().settings(), profile());
    callerLog_[static_cast<std::size_t>(values.callerLog)]->setChecked(true);
    callerActions_->setChecked(values.callerActions);
}

PageResult LogPage::apply() {
    const CallProfileLogs values{.callerLog = static_cast<CallerLog>(checkedIndex(callerLog_)),
                                 .callerActions = callerActions_->isChecked()};
    return stored(writeLogs(paths().settings(), profile(), values));
}

// ---- "Zeitverhalten" -------------------------------------------------------------------------

TimesPage::TimesPage(const settings::InstallationPaths& paths, const std::string& profile,
                     QWidget* parent)
    : CallProfilePage(paths, profile, parent),
      ringWithMessages_(lineEdit(this, "ringWithMessages", kDigits, 2)),
      ringWithoutMessages_(lineEdit(this, "ringWithoutMessages", kDigits, 2)),
      recordLimit_(lineEdit(this, "recordLimit", kDigits, 4)),
      shortestRecording_(lineEdit(this, "shortestRecording", kDigits, 4)),
      callLimit_(lineEdit(this, "callLimit", kDigits, 6)) {
    auto* layout = new QFormLayout(this);
    const auto row = [&](QLineEdit* field, const char* label) {
        watch(field);
        layout->addRow(field, new QLabel(QString::fromUtf8(label), this));
    };
    row(ringWithMessages_, "Sek. wenn Aufnahmen vorhanden");
    row(ringWithoutMessages_, "Sek. wenn keine Aufnahmen vorhanden");
    row(recordLimit_, "Sek. maximale Aufnahmezeit");
    row(shortestRecording_, "Sek. minimale Aufnahmezeit (sonst verwerfen)");
    row(callLimit_, "Sek maximale Anrufgesamtzeit");
}

void TimesPage::load() {
    const CallProfileTimes values = readTimes(paths().settings(), profile());
    showText(ringWithMessages_, values.ringWithMessages);
    showText(ringWithoutMessages_, values.ringWithoutMessages);
    showText(recordLimit_, values.recordLimit);
    showText(shortestRecording_, values.shortestRecording);
    showText(callLimit_, values.callLimit);
}

PageResult TimesPage::apply() {
    const CallProfileTimes values{.ringWithMessages = text(ringWithMessages_),
                                  .ringWithoutMessages = text(ringWithoutMessages_),
                                  .recordLimit = text(recordLimit_),
                                  .shortestRecording = text(shortestRecording_),
                                  .callLimit = text(callLimit_)};
    return stored(writeTimes(paths().settings(), profile(), values));
}

}  // namespace config
