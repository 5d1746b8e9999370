// TelbookListModel: columns and cell texts of the user and phone-book lists.
#include "names/desktop/telbook_list_model.h"

#include <algorithm>
#include <array>

namespace names_desktop {
namespace {

// The columns of each list; the PIN itself is never shown, only whether there is one.
constexpr std::array kUserColumns{"Nummer",           "Name", "Telefon",
                                  "Benachrichtigung", "PIN",  "Zeitprofil"};
constexpr std::array kPhoneBookColumns{"Name", "Telefon", "Telefon 2", "Zeitprofil"};

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

QString notificationText(const names::TelbookRecord& record) {
    if (record.notificationKind == names::NotificationKind::None) {
        return QStringLiteral("keine");
    }
    QString result = notificationKindText(record.notificationKind);
    if (record.notificationKind != names::NotificationKind::Mail &&
        !record.notificationNumber.empty()) {
        result += QStringLiteral(" an ") + text(record.notificationNumber);
    }
    if (record.notificationsOff) {
        result += QStringLiteral(" (ausgeschaltet)");
    }
    return result;
}

}  // namespace

RecordKind kindOf(const names::TelbookRecord& record) {
    return record.isVoiceMailUser() ? RecordKind::VoiceMailUser : RecordKind::PhoneBookEntry;
}

QString timeProfileText(const std::vector<TimeProfileChoice>& timeProfiles, const QString& code) {
    const auto profile =
        std::find_if(timeProfiles.begin(), timeProfiles.end(),
                     [&code](const TimeProfileChoice& choice) { return choice.code == code; });
    if (code.isEmpty() || profile == timeProfiles.end()) {
        return code;
    }
    return QStringLiteral("%1 (%2)").arg(profile->name, code);
}

QString notificationKindText(names::NotificationKind kind) {
    switch (kind) {
        case names::NotificationKind::Sms:
            return QStringLiteral("SMS");
        case names::NotificationKind::Call:
            return QStringLiteral("Anruf");
        case names::NotificationKind::Mail:
            return QStringLiteral("E-Mail");
        case names::NotificationKind::None:
            break;
    }
    return QStringLiteral("keine");
}

TelbookListModel::TelbookListModel(RecordKind kind, QObject* parent)
    : QAbstractTableModel(parent), kind_(kind) {}

int TelbookListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(records_.size());
}

int TelbookListModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    return static_cast<int>(kind_ == RecordKind::VoiceMailUser ? kUserColumns.size()
                                                               : kPhoneBookColumns.size());
}

QVariant TelbookListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    return cellText(records_[std::size_t(index.row())], index.column());
}

QVariant TelbookListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= columnCount()) {
        return {};
    }
    return QString::fromUtf8(kind_ == RecordKind::VoiceMailUser
                                 ? kUserColumns[std::size_t(section)]
                                 : kPhoneBookColumns[std::size_t(section)]);
}

void TelbookListModel::setRecords(const std::vector<names::TelbookRecord>& records,
                                  const std::vector<TimeProfileChoice>& timeProfiles) {
    beginResetModel();
    timeProfiles_ = timeProfiles;
    records_.clear();
    std::copy_if(records.begin(), records.end(), std::back_inserter(records_),
                 [this](const names::TelbookRecord& record) { return kindOf(record) == kind_; });
    endResetModel();
}

int TelbookListModel::rowOf(const names::TelbookRecord& record) const {
    const auto found = std::find(records_.begin(), records_.end(), record);
    return found == records_.end() ? -1 : static_cast<int>(found - records_.begin());
}

QString TelbookListModel::cellText(const names::TelbookRecord& record, int column) const {
    if (kind_ == RecordKind::VoiceMailUser) {
        switch (column) {
            case 0:
                return text(record.userNumber);
            case 1:
                return text(record.name);
            case 2:
                return text(record.telephone);
            case 3:
                return notificationText(record);
            case 4:
                return record.pin.empty() ? QStringLiteral("keine") : QStringLiteral("gesetzt");
            default:
                return timeProfileText(timeProfiles_, text(record.timeProfileShortcut));
        }
    }
    switch (column) {
        case 0:
            return text(record.name);
        case 1:
            return text(record.telephone);
        case 2:
            return text(record.secondTelephone);
        default:
            return timeProfileText(timeProfiles_, text(record.timeProfileShortcut));
    }
}

}  // namespace names_desktop
