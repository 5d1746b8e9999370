// RecordEditor: fields, their checks and the commit.
#include "names/desktop/record_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <array>

#include "common/desktop/message_box.h"
#include "names/desktop/help_topics.h"
#include "names/mail_addresses.h"
#include "names/record_checks.h"

namespace names_desktop {
namespace {

using names::NotificationKind;

// What may be typed into a number field: digits, '*', '#', a '+' and the separators the
// number filter removes.
const QRegularExpression kNumberCharacters(QStringLiteral("[0-9 ()/*#+\\-]*"));
// Accepts the empty string as well, so whether a user number or PIN may be empty is left to the
// names library's checks in collect.
const QRegularExpression kDigits(QStringLiteral("[0-9]*"));

// Entries are added to the combo box in this order, each with its enum value as item data, so
// setRecord and collect find a kind by value rather than by position.
constexpr std::array kKinds{NotificationKind::None, NotificationKind::Sms, NotificationKind::Call,
                            NotificationKind::Mail};

// Any purpose other than NewRecord gets the "ändern" title of its kind.
QString windowTitleFor(RecordKind kind, EditorPurpose purpose) {
    const bool isNew = purpose == EditorPurpose::NewRecord;
    if (kind == RecordKind::VoiceMailUser) {
        return isNew ? QStringLiteral("Neuer Voice-Mail-Benutzer")
                     : QStringLiteral("Voice-Mail-Benutzer ändern");
    }
    return isNew ? QStringLiteral("Neuer Telefonbucheintrag")
                 : QStringLiteral("Telefonbucheintrag ändern");
}

// Strips leading and trailing white space before a check sees the text; the PIN fields are the
// only ones collect reads without it.
std::string typed(const QLineEdit* field) {
    return field->text().trimmed().toStdString();
}

}  // namespace

// For a phone-book entry the user-only fields (user number, PINs, hint, notification widgets) stay
// nullptr, so every later use of them is guarded by kind_ or by a null test.
RecordEditor::RecordEditor(QWidget* parent, RecordKind kind, EditorPurpose purpose,
                           int userNumberLength, const std::vector<TimeProfileChoice>& timeProfiles)
    : QDialog(parent),
      kind_(kind),
      purpose_(purpose),
      userNumberLength_(userNumberLength),
      form_(new QFormLayout) {
    setObjectName(QStringLiteral("recordEditor"));
    setWindowTitle(windowTitleFor(kind, purpose));
    const bool isUser = kind == RecordKind::VoiceMailUser;

    // The fields are made in the order in which Tab moves through them.
    if (isUser) {
        // The field's length limit comes from names::kUserNumberLength, while the label and the
        // check in collect use the userNumberLength passed in.
        userNumber_ = addLine(QStringLiteral("userNumber"), int(names::kUserNumberLength));
        userNumber_->setValidator(new QRegularExpressionValidator(kDigits, userNumber_));
        // When a record is changed the user number cannot be edited, and collect then keeps the
        // number copied from record_ instead of checking the field.
        userNumber_->setReadOnly(purpose == EditorPurpose::ChangeRecord);
        addRow(QStringLiteral("&Benutzernummer (%1 Ziffern):").arg(userNumberLength), userNumber_);
    }
    name_ = addLine(QStringLiteral("name"), int(names::kMaximumNameBytes));
    addRow(QStringLiteral("&Name:"), name_);
    telephone_ = addLine(QStringLiteral("telephone"), int(names::kTelephoneCapacity));
    telephone_->setValidator(new QRegularExpressionValidator(kNumberCharacters, telephone_));
    addRow(QStringLiteral("&Telefon:"), telephone_);
    secondTelephone_ =
        addLine(QStringLiteral("secondTelephone"), int(names::kSecondTelephoneCapacity));
    secondTelephone_->setValidator(
        new QRegularExpressionValidator(kNumberCharacters, secondTelephone_));
    addRow(QStringLiteral("Telefon &2:"), secondTelephone_);

    if (isUser) {
        pin_ = addLine(QStringLiteral("pin"), int(names::kPinLength));
        pinRepeated_ = addLine(QStringLiteral("pinRepeated"), int(names::kPinLength));
        // Both PIN fields are masked and take digits only.
        for (QLineEdit* field : {pin_, pinRepeated_}) {
            field->setEchoMode(QLineEdit::Password);
            field->setValidator(new QRegularExpressionValidator(kDigits, field));
        }
        addRow(QStringLiteral("&PIN (bis 8 Ziffern):"), pin_);
        addRow(QStringLiteral("PIN &wiederholen:"), pinRepeated_);
        pinHint_ = new QLabel(
            QString::fromUtf8(names::kNoPinHint.data(), qsizetype(names::kNoPinHint.size())), this);
        pinHint_->setObjectName(QStringLiteral("pinHint"));
        pinHint_->setWordWrap(true);
        form_->addRow(QString(), pinHint_);
        // Only the first PIN field drives the hint; typing in the repetition does not change it.
        connect(pin_, &QLineEdit::textChanged, this, &RecordEditor::updatePinHint);

        notificationKind_ = new QComboBox(this);
        notificationKind_->setObjectName(QStringLiteral("notificationKind"));
        for (const NotificationKind notificationKind : kKinds) {
            notificationKind_->addItem(notificationKindText(notificationKind),
                                       static_cast<int>(notificationKind));
        }
        addRow(QStringLiteral("Benachrichtigungs&art:"), notificationKind_);
        notificationNumber_ =
            addLine(QStringLiteral("notificationNumber"), int(names::kNotificationNumberCapacity));
        notificationNumber_->setValidator(
            new QRegularExpressionValidator(kNumberCharacters, notificationNumber_));
        addRow(QStringLiteral("Benachrichtigungsn&ummer:"), notificationNumber_);
        // The mail address is not part of TelbookRecord: it arrives separately in setRecord and
        // leaves separately through the commit function.
        mailAddress_ = addLine(QStringLiteral("mailAddress"), 254);
        addRow(QStringLiteral("&E-Mail-Adresse:"), mailAddress_);
        notificationsOff_ = new QCheckBox(QStringLiteral("Benachrichtigung aus&geschaltet"), this);
        notificationsOff_->setObjectName(QStringLiteral("notificationsOff"));
        form_->addRow(QString(), notificationsOff_);
        // Switching the kind enables or disables the number, address and switch-off widgets to
        // match.
        connect(notificationKind_, &QComboBox::currentIndexChanged, this,
                &RecordEditor::updateNotificationFields);
    }

    timeProfile_ = new QComboBox(this);
    timeProfile_->setObjectName(QStringLiteral("timeProfile"));
    // An empty code as item data stands for "no own time profile"; collect hands that empty code
    // to checkShortcut like any other.
    timeProfile_->addItem(QStringLiteral("kein eigenes Zeitprofil"), QString());
    for (const TimeProfileChoice& profile : timeProfiles) {
        // Each item carries its code as data, so selectTimeProfile and collect work with codes,
        // not with the shown text.
        timeProfile_->addItem(timeProfileText(timeProfiles, profile.code), profile.code);
    }
    addRow(QStringLiteral("&Zeitprofil:"), timeProfile_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    // As the default button, OK is triggered by Enter in the line edits, which runs tryAccept.
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* help = buttons->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("helpButton"));
    // OK goes to tryAccept rather than accept, so the dialog closes only after the checks and the
    // commit succeed.
    connect(ok, &QPushButton::clicked, this, &RecordEditor::tryAccept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &RecordEditor::showHelp);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addWidget(buttons);
    // The dialog takes the size of its content and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Sets the widgets' initial state (first kind selected, PIN empty) for a new record that never
    // gets setRecord.
    if (isUser) {
        updateNotificationFields();
        updatePinHint();
    }
    (userNumber_ != nullptr && !userNumber_->isReadOnly() ? userNumber_ : name_)->setFocus();
}

// Only makes the field; it is placed in the form by addRow or form_->addRow, in the order of those
// calls.
QLineEdit* RecordEditor::addLine(const QString& name, int maximumLength) {
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    field->setMaxLength(maximumLength);
    field->setMinimumWidth(260);
    return field;
}

void RecordEditor::addRow(const QString& label, QWidget* field) {
    auto* text = new QLabel(label, this);
    // The buddy lets the label's & shortcut move focus to the field.
    text->setBuddy(field);
    form_->addRow(text, field);
}

// The whole record is kept in record_, so fields the dialog does not show pass unchanged into the
// copy tryAccept fills.
void RecordEditor::setRecord(const names::TelbookRecord& record, const QString& mailAddress) {
    record_ = record;
    name_->setText(QString::fromStdString(record.name));
    telephone_->setText(QString::fromStdString(record.telephone));
    secondTelephone_->setText(QString::fromStdString(record.secondTelephone));
    selectTimeProfile(QString::fromStdString(record.timeProfileShortcut));
    if (kind_ != RecordKind::VoiceMailUser) {
        return;
    }
    userNumber_->setText(QString::fromStdString(record.userNumber));
    pin_->setText(QString::fromStdString(record.pin));
    pinRepeated_->setText(QString::fromStdString(record.pin));
    notificationKind_->setCurrentIndex(
        notificationKind_->findData(static_cast<int>(record.notificationKind)));
    notificationNumber_->setText(QString::fromStdString(record.notificationNumber));
    mailAddress_->setText(mailAddress);
    notificationsOff_->setChecked(record.notificationsOff);
    // Called explicitly because setCurrentIndex emits no change signal when the index is already
    // the one selected.
    updateNotificationFields();
}

// A code found among the items is selected; a code that is not found, say one whose profile was
// deleted, gets an item of its own appended and selected, so collect passes it on unchanged. An
// empty code selects the first item.
void RecordEditor::selectTimeProfile(const QString& code) {
    int index = timeProfile_->findData(code);
    if (index < 0) {
        // A code whose time profile has been renamed or deleted stays until it is changed.
        timeProfile_->addItem(QStringLiteral("%1 (kein Zeitprofil mit diesem Code)").arg(code),
                              code);
        index = timeProfile_->count() - 1;
    }
    timeProfile_->setCurrentIndex(index);
}

// Disabled widgets keep their content, and collect still reads and checks them whatever kind is
// chosen.
void RecordEditor::updateNotificationFields() {
    const auto kind = static_cast<NotificationKind>(notificationKind_->currentData().toInt());
    notificationNumber_->setEnabled(kind == NotificationKind::Sms ||
                                    kind == NotificationKind::Call);
    mailAddress_->setEnabled(kind == NotificationKind::Mail);
    notificationsOff_->setEnabled(kind != NotificationKind::None);
}

void RecordEditor::updatePinHint() {
    pinHint_->setVisible(pin_->text().isEmpty());
}

// Fills `record` in place, starting from the copy of record_ that tryAccept passes; on false the
// record may be partly filled and is discarded by the caller.
bool RecordEditor::collect(names::TelbookRecord& record, QString& message, QWidget*& field) const {
    // The checks run in the order of the fields, so the message names the first wrong one.
    const auto take = [&](names::CheckedText checked, QWidget* checkedField, std::string& value) {
        if (!checked.accepted()) {
            message = QString::fromStdString(checked.error);
            field = checkedField;
            return false;
        }
        value = std::move(checked.value);
        return true;
    };
    const bool isUser = kind_ == RecordKind::VoiceMailUser;
    // Only new users have their user number checked against userNumberLength_.
    if (isUser && purpose_ == EditorPurpose::NewRecord &&
        !take(names::checkUserNumber(typed(userNumber_), userNumberLength_), userNumber_,
              record.userNumber)) {
        return false;
    }
    if (!take(names::checkName(typed(name_)), name_, record.name) ||
        !take(names::checkNumber(typed(telephone_), "Telefonnummer", names::kTelephoneCapacity),
              telephone_, record.telephone) ||
        !take(names::checkNumber(typed(secondTelephone_), "zweite Telefonnummer",
                                 names::kSecondTelephoneCapacity),
              secondTelephone_, record.secondTelephone)) {
        return false;
    }
    // A phone-book entry needs a telephone number; a user may have none.
    if (!isUser && record.telephone.empty()) {
        message = QStringLiteral("Die Telefonnummer fehlt.");
        field = telephone_;
        return false;
    }
    if (isUser) {
        // The PIN is checked before the two entries are compared, so a mismatch is reported only
        // for a PIN that passes its check.
        if (!take(names::checkPin(pin_->text().toStdString()), pin_, record.pin)) {
            return false;
        }
        if (pin_->text() != pinRepeated_->text()) {
            message = QStringLiteral("Die beiden PIN-Eingaben stimmen nicht überein.");
            field = pinRepeated_;
            return false;
        }
        // Set before missingNotificationTarget, which decides from record.notificationKind what
        // target is needed.
        record.notificationKind =
            static_cast<NotificationKind>(notificationKind_->currentData().toInt());
        if (!take(names::checkNumber(typed(notificationNumber_), "Benachrichtigungsnummer",
                                     names::kNotificationNumberCapacity),
                  notificationNumber_, record.notificationNumber)) {
            return false;
        }
        const std::string address = typed(mailAddress_);
        // An empty address passes here; whether the chosen kind needs one is decided next from the
        // hasAddress flag.
        if (!address.empty() && !names::isPlausibleMailAddress(address)) {
            message = QStringLiteral("Die E-Mail-Adresse %1 ist ungültig.")
                          .arg(QString::fromStdString(address));
            field = mailAddress_;
            return false;
        }
        const std::string missing = names::missingNotificationTarget(record, !address.empty());
        if (!missing.empty()) {
            message = QString::fromStdString(missing);
            // For Mail the address field gets focus, for every other kind the notification number
            // field.
            field = record.notificationKind == NotificationKind::Mail ? mailAddress_
                                                                      : notificationNumber_;
            return false;
        }
        // Read even when the checkbox is disabled because the kind is None.
        record.notificationsOff = notificationsOff_->isChecked();
    }
    return take(names::checkShortcut(timeProfile_->currentData().toString().toStdString()),
                timeProfile_, record.timeProfileShortcut);
}

// setCommit must have been called before OK is pressed; calling an empty std::function throws
// std::bad_function_call.
void RecordEditor::tryAccept() {
    names::TelbookRecord changed = record_;
    QString message;
    QWidget* field = nullptr;
    if (!collect(changed, message, field)) {
        refuse(message, field);
        return;
    }
    const names::AdministrationResult result =
        commit_(changed, mailAddress_ != nullptr ? typed(mailAddress_) : std::string());
    // An outdated result closes the dialog as cancelled after an information box; record_ keeps
    // its old value.
    if (result.outdated) {
        desktop::showMessageBox(this, result.message, "Hinweis", desktop::MessageIcon::Information);
        reject();
        return;
    }
    // Not saved: the dialog stays open and focus moves to the field the conflict concerns.
    if (!result.saved) {
        refuse(QString::fromStdString(result.message), conflictField());
        return;
    }
    // record_ changes only after a successful commit, so record() reports what was written.
    record_ = changed;
    // A saved result may still carry a message, shown as a warning before the dialog closes as
    // accepted.
    if (!result.message.empty()) {
        desktop::showMessageBox(this, result.message, "Warnung", desktop::MessageIcon::Warning);
    }
    accept();
}

// Phone-book entry: the telephone number; new user: the user number; changed user: the name.
QWidget* RecordEditor::conflictField() const {
    if (kind_ == RecordKind::PhoneBookEntry) {
        return telephone_;
    }
    return userNumber_->isReadOnly() ? name_ : userNumber_;
}

// Every caller passes a non-null field; a combo box only gets focus, a line edit also has its text
// selected for retyping.
void RecordEditor::refuse(const QString& message, QWidget* field) {
    desktop::showMessageBox(this, message.toStdString(), "Fehler", desktop::MessageIcon::Error);
    field->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->selectAll();
    }
}

void RecordEditor::showHelp() {
    showAdministrationHelp(this);
}

}  // namespace names_desktop
