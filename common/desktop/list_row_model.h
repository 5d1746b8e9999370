// The rows of a multi-column list window: cell texts, keys, colour codes and display order.
//
// Three numberings meet here. A row's list position is its place in insertion order. Its key
// is the number the owner gave it, and also the display position asked for at insertion. Its
// display index is where it stands on screen. Owners that insert rows in display order with
// key = list position see one numbering; the others must say which one they pass.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace desktop {

inline constexpr int kListColumns = 20;
using RowTexts = std::array<std::optional<QString>, kListColumns>;

// The text colour of an unselected row with a colour code: 1 red, 2 blue, 3 magenta, 4 cyan,
// 5 yellow. Code 0 and unknown codes keep the normal text colour (nothing).
std::optional<QColor> colourOfCode(int colourCode);

struct ListRow {
    RowTexts texts;
    int key = 0;
    int colourCode = 0;
};

class ListRowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListRowModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Inserts a column before `column` (clipped to the column count).
    void addColumn(int column, const QString& title, Qt::Alignment alignment);
    Qt::Alignment columnAlignment(int column) const;

    // Appends the row to the list and shows it at display index = key, clipped to the end.
    // False, with nothing changed, when there is no memory for it. imageIndex -1: no image.
    bool addRow(const ListRow& row, int imageIndex);
    // Changes nothing for a missing row or a column beyond the last.
    void setCellText(int listPosition, int column, const std::optional<QString>& text);
    bool setRowColour(int listPosition, int colourCode);
    void clear();

    // List position of the first row with the key, or -1.
    int findRowByKey(int key) const;
    // The key shown at a display index, or nothing when there is no such display row.
    std::optional<int> keyAt(int displayIndex) const;
    // Colour code of the row with the key; 0 when no row has it.
    int rowColour(int key) const;
    // The stored text; empty for a missing row or column or an absent text.
    QString cellText(int listPosition, int column) const;
    // The text drawn at a display index; empty when it is missing.
    QString displayText(int displayIndex, int column) const;
    // Image index of the row at a display index, -1 for none.
    int imageIndex(int displayIndex) const;

private:
    struct DisplayItem {
        int key = 0;
        int imageIndex = -1;
    };
    struct Column {
        QString title;
        Qt::Alignment alignment;
    };

    const ListRow* rowAtDisplayIndex(int displayIndex) const;
    void announceRowChange(int listPosition);

    std::vector<ListRow> rows_;         // in list order
    std::vector<DisplayItem> display_;  // in display order
    std::vector<Column> columns_;
};

}  // namespace desktop
