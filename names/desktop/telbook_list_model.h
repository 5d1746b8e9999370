// TelbookListModel: the voice-mail users or the phone-book entries of telbook.dat as a table
// of the administration dialog.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "names/telbook_record.h"

namespace names_desktop {

// The two kinds of record the administration keeps apart: a record with a user number is a
// voice-mail user, every other one a phone-book entry.
enum class RecordKind { VoiceMailUser, PhoneBookEntry };

RecordKind kindOf(const names::TelbookRecord& record);

// A time profile a record can name by its shortcut code.
struct TimeProfileChoice {
    QString name;
    QString code;
};

// "Name (code)" of the time profile with the code, or the bare code when no time profile has
// it (any more).
QString timeProfileText(const std::vector<TimeProfileChoice>& timeProfiles, const QString& code);

// "SMS", "Anruf", "E-Mail" or "keine".
QString notificationKindText(names::NotificationKind kind);

class TelbookListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TelbookListModel(RecordKind kind, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Shows the records of this model's kind, in file order, and leaves out the others; the
    // time profiles name the records' shortcut codes.
    void setRecords(const std::vector<names::TelbookRecord>& records,
                    const std::vector<TimeProfileChoice>& timeProfiles);

    const names::TelbookRecord& record(int row) const { return records_.at(std::size_t(row)); }
    // The row of a record equal to `record`, or -1.
    int rowOf(const names::TelbookRecord& record) const;

private:
    QString cellText(const names::TelbookRecord& record, int column) const;

    RecordKind kind_;
    std::vector<names::TelbookRecord> records_;
    std::vector<TimeProfileChoice> timeProfiles_;
};

}  // namespace names_desktop
