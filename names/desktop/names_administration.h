// NamesAdministration: the user and phone-book administration of the desktop programs.
//
// Two lists on two tabs, the voice-mail users and the phone-book entries of telbook.dat, with
// "Neu...", "Bearbeiten..." and "Löschen" for the list on show. Each change is made in a
// RecordEditor (or, for "Löschen", after a question) and written at once through the names
// library, which keeps the file format; the lists are then read again from the file, so they
// also show what other programs changed. Below the user list stands which users have no PIN
// and what that means for callers. Enter or a double click on a row opens it, Escape and
// "Schließen" close the administration.
#pragma once

#include <QDialog>
#include <vector>

#include "names/desktop/record_editor.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace names_desktop {

class NamesAdministration : public QDialog {
    Q_OBJECT
public:
    explicit NamesAdministration(QWidget* parent);

    // Did any change reach telbook.dat?
    bool saved() const { return saved_; }

    // The editor for a new record or for `record`, opened window-modal; the lists are read
    // again when it closes.
    RecordEditor* openEditor(RecordKind kind, EditorPurpose purpose,
                             const names::TelbookRecord& record);

    // A modal editor for the phone-book entry of `number`: the entry that has the number,
    // or a new entry with the number and `name` ("Nummer lernen").
    void learnNumber(const QString& number, const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload();
    void addRecord();
    void editSelected();
    void deleteSelected();
    void updateButtons();
    void updatePinHint();
    RecordKind shownKind() const;
    QTableView* shownList() const;
    TelbookListModel* shownModel() const;
    // The record of the selected row of the list on show, or nullptr.
    const names::TelbookRecord* selectedRecord() const;
    void select(const names::TelbookRecord& record);
    RecordEditor* makeEditor(RecordKind kind, EditorPurpose purpose,
                             const names::TelbookRecord& record);
    void report(const names::AdministrationResult& result);

    bool saved_ = false;
    TelbookListModel* users_;
    TelbookListModel* phoneBook_;
    QTabWidget* tabs_;
    QTableView* userList_;
    QTableView* phoneBookList_;
    QPushButton* newButton_;
    QPushButton* editButton_;
    QPushButton* deleteButton_;
    QLabel* pinHint_;
};

// The time profiles of telvanta.ini with their shortcut codes, in file order.
std::vector<TimeProfileChoice> timeProfileChoices();

}  // namespace names_desktop
