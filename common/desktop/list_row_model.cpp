// The rows of a multi-column list window.
#include "common/desktop/list_row_model.h"

#include <algorithm>
#include <new>

namespace desktop {

std::optional<QColor> colourOfCode(int colourCode) {
    switch (colourCode) {
        case 1:
            return QColor(255, 0, 0);
        case 2:
            return QColor(0, 0, 255);
        case 3:
            return QColor(255, 0, 255);
        case 4:
            return QColor(0, 255, 255);
        case 5:
            return QColor(255, 255, 0);
        default:
            return std::nullopt;
    }
}

ListRowModel::ListRowModel(QObject* parent) : QAbstractTableModel(parent) {}

int ListRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(display_.size());
}

int ListRowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ListRowModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            return displayText(index.row(), index.column());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(columnAlignment(index.column()) | Qt::AlignVCenter);
        case Qt::ForegroundRole: {
            const ListRow* row = rowAtDisplayIndex(index.row());
            const std::optional<QColor> colour =
                row != nullptr ? colourOfCode(row->colourCode) : std::nullopt;
            return colour ? QVariant(*colour) : QVariant();
        }
        default:
            return {};
    }
}

QVariant ListRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return columns_[section].title;
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(columns_[section].alignment | Qt::AlignVCenter);
    }
    return {};
}

void ListRowModel::addColumn(int column, const QString& title, Qt::Alignment alignment) {
    const int place = std::clamp(column, 0, columnCount());
    beginInsertColumns(QModelIndex(), place, place);
    columns_.insert(columns_.begin() + place, Column{title, alignment & Qt::AlignHorizontal_Mask});
    endInsertColumns();
}

Qt::Alignment ListRowModel::columnAlignment(int column) const {
    if (column < 0 || column >= columnCount()) {
        return Qt::AlignLeft;
    }
    return columns_[column].alignment;
}

bool ListRowModel::addRow(const ListRow& row, int imageIndex) {
    try {
        rows_.reserve(rows_.size() + 1);
        display_.reserve(display_.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int place = std::clamp(row.key, 0, rowCount());
    beginInsertRows(QModelIndex(), place, place);
    rows_.push_back(row);
    display_.insert(display_.begin() + place, DisplayItem{row.key, imageIndex});
    endInsertRows();
    return true;
}

void ListRowModel::setCellText(int listPosition, int column, const std::optional<QString>& text) {
    if (listPosition < 0 || listPosition >= static_cast<int>(rows_.size()) || column < 0 ||
        column >= kListColumns) {
        return;
    }
    rows_[listPosition].texts[column] = text;
    announceRowChange(listPosition);
}

bool ListRowModel::setRowColour(int listPosition, int colourCode) {
    if (listPosition < 0 || listPosition >= static_cast<int>(rows_.size())) {
        return false;
    }
    rows_[listPosition].colourCode = colourCode;
    announceRowChange(listPosition);
    return true;
}

void ListRowModel::clear() {
    beginResetModel();
    rows_.clear();
    display_.clear();
    endResetModel();
}

int ListRowModel::findRowByKey(int key) const {
    const auto found = std::find_if(rows_.begin(), rows_.end(),
                                    [key](const ListRow& row) { return row.key == key; });
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

std::optional<int> ListRowModel::keyAt(int displayIndex) const {
    if (displayIndex < 0 || displayIndex >= rowCount()) {
        return std::nullopt;
    }
    return display_[displayIndex].key;
}

int ListRowModel::rowColour(int key) const {
    const int position = findRowByKey(key);
    return position < 0 ? 0 : rows_[position].colourCode;
}

QString ListRowModel::cellText(int listPosition, int column) const {
    if (listPosition < 0 || listPosition >= static_cast<int>(rows_.size()) || column < 0 ||
        column >= kListColumns) {
        return {};
    }
    return rows_[listPosition].texts[column].value_or(QString());
}

QString ListRowModel::displayText(int displayIndex, int column) const {
    const std::optional<int> key = keyAt(displayIndex);
    return key ? cellText(findRowByKey(*key), column) : QString();
}

int ListRowModel::imageIndex(int displayIndex) const {
    return keyAt(displayIndex) ? display_[displayIndex].imageIndex : -1;
}

const ListRow* ListRowModel::rowAtDisplayIndex(int displayIndex) const {
    const std::optional<int> key = keyAt(displayIndex);
    const int position = key ? findRowByKey(*key) : -1;
    return position < 0 ? nullptr : &rows_[position];
}

// Every display row that shows the changed row is drawn again.
void ListRowModel::announceRowChange(int listPosition) {
    const int key = rows_[listPosition].key;
    for (int displayIndex = 0; displayIndex < rowCount(); ++displayIndex) {
        if (display_[displayIndex].key == key && columnCount() > 0) {
            emit dataChanged(index(displayIndex, 0), index(displayIndex, columnCount() - 1));
        }
    }
}

}  // namespace desktop
