// RecordEditor: the dialog for one voice-mail user or one phone-book entry.
//
// It shows every field of the record a person sets: user number, name, the two telephone
// numbers, the PIN (masked, typed twice), the notification kind with its number or e-mail
// address, whether notifications are switched off, and the personal time profile; while the
// PIN is empty it says what a user without PIN means for callers. "OK"
// checks the input field by field with the names library's checks and names the first wrong
// field in a German message, leaving the dialog open; a correct record goes to the commit
// function the owner gave, which writes it. The dialog itself reads and writes no file.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "names/desktop/telbook_list_model.h"
#include "names/telbook_administration.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace names_desktop {

enum class EditorPurpose { NewRecord, ChangeRecord };

class RecordEditor : public QDialog {
    Q_OBJECT
public:
    // Writes the checked record and its mail address; a result that is not saved keeps the
    // dialog open with the result's message.
    using Commit = std::function<names::AdministrationResult(const names::TelbookRecord& record,
                                                             const std::string& mailAddress)>;

    RecordEditor(QWidget* parent, RecordKind kind, EditorPurpose purpose, int userNumberLength,
                 const std::vector<TimeProfileChoice>& timeProfiles);

    // Fills the fields; a new record may come with a name and number already set.
    void setRecord(const names::TelbookRecord& record, const QString& mailAddress);
    void setCommit(Commit commit) { commit_ = std::move(commit); }

    // The record as the commit function last wrote it, or as it was set.
    const names::TelbookRecord& record() const { return record_; }

public slots:
    // "OK": check, commit, close.
    void tryAccept();

private:
    QLineEdit* addLine(const QString& name, int maximumLength);
    void addRow(const QString& label, QWidget* field);
    void updateNotificationFields();
    void updatePinHint();
    void selectTimeProfile(const QString& code);
    // The record from the fields, or the first refusal with its field.
    bool collect(names::TelbookRecord& record, QString& message, QWidget*& field) const;
    void refuse(const QString& message, QWidget* field);
    // The field a conflict with another record concerns.
    QWidget* conflictField() const;
    void showHelp();

    RecordKind kind_;
    EditorPurpose purpose_;
    int userNumberLength_;
    Commit commit_;
    names::TelbookRecord record_;
    QFormLayout* form_;

    QLineEdit* userNumber_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* telephone_ = nullptr;
    QLineEdit* secondTelephone_ = nullptr;
    QLineEdit* pin_ = nullptr;
    QLineEdit* pinRepeated_ = nullptr;
    QLabel* pinHint_ = nullptr;
    QComboBox* notificationKind_ = nullptr;
    QLineEdit* notificationNumber_ = nullptr;
    QLineEdit* mailAddress_ = nullptr;
    QCheckBox* notificationsOff_ = nullptr;
    QComboBox* timeProfile_ = nullptr;
};

}  // namespace names_desktop
