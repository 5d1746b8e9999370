// TMyListWindow: the multi-column list of the desktop programs, drawing its own rows.
//
// The window keeps the cell texts of every column in its ListRowModel and draws each row
// itself: colour codes, bands of two rows, texts shortened with "...". It stores its column
// widths in win.ini (section given by the owner, key = control id) and reports to its owner
// through queued signals, so a report never arrives while the list is still drawing or
// handling input:
//   selectNotified    - left button released, a character key other than Enter, focus gained
//                       (display index 0); a selected row drawn that differs from the last
//                       one reported (its display index). Owners query the selection.
//   activateNotified  - double click or Enter; the first selected display index or -1.
//   contextNotified   - right button pressed, after the press selected the row under it.
#pragma once

#include <QIcon>
#include <QTreeView>
#include <optional>
#include <vector>

#include "common/desktop/list_row_model.h"

namespace desktop {

enum class WidthStore { Discard, Save };
enum class RowSelection { Multiple, Single };
enum class Banding { Plain, Alternate };

class TMyListWindow : public QTreeView {
    Q_OBJECT
public:
    // An empty section gives "ListWinPos".
    TMyListWindow(QWidget* parent, int controlId, const QString& section, WidthStore widths,
                  RowSelection selection, Banding banding);

    int controlId() const { return controlId_; }

    // Inserts a column before `column` with its initial width in pixels.
    void insertColumn(int column, const QString& title, int width, Qt::Alignment alignment);
    // The same, at least as wide as `sample` and the title show whole in the list's present
    // font (a larger font than the one the width was chosen for must not cut dates, numbers
    // and column titles short).
    void insertColumnFitting(int column, const QString& title, int width, const QString& sample,
                             Qt::Alignment alignment);
    // The list's width, in pixels, that shows every column whole beside a vertical scroll bar.
    int widthShowingEveryColumn() const;

    // Shows the row at display index = key (clipped to the end) and appends it to the list.
    // The present texts set the number of columns whose widths are stored. False when there
    // is no memory for the row; the list is then unchanged.
    bool AddRow(int key, int colourCode, const RowTexts& texts);
    // A row with only column 0 and image `imageIndex` of the small images; adds one column
    // to the count of stored widths.
    bool AddImageRow(int key, const QString& text, int imageIndex);
    void setSmallImages(const std::vector<QIcon>& images);

    // Lookups and changes by list position; a missing row or column changes nothing.
    void SetCellText(int listPosition, int column, const std::optional<QString>& text);
    bool SetRowColour(int listPosition, int colourCode);
    void ClearRows();
    // List position of the row with the key, or -1.
    int FindRowByKey(int key) const;
    // List position of the first selected row after a display index (-1: from the top), or -1.
    int SelectedRowPosition(int afterDisplayIndex = -1) const;
    // Colour code of the row with the key, 0 when there is none.
    int RowColour(int key) const;
    QString CellText(int listPosition, int column) const;
    // The text of a column of the row at a display index; false when there is no such row.
    bool GetCellText(int displayIndex, int column, QString& text) const;
    // Display indices of the selected rows in ascending order, at most `capacity`.
    std::vector<int> GetSelectedItems(int capacity) const;

    // Sets the widths stored in win.ini; values of 10 pixels or less are ignored.
    void RestoreColumnWidths();
    // Stores the widths in win.ini; always true, the list never vetoes closing.
    bool CanClose();

    // The text as drawn into a column `width` pixels wide, in this view's font: unchanged when
    // it fits with 4 pixels to spare, else its longest fitting prefix (at least one
    // character) followed by "...".
    QString shortenedText(const QString& text, int width) const;
    // The background of an unselected row at a display index.
    QColor bandColour(int displayIndex) const;

    // Selects the row at a display index and makes it current; -1 clears the selection.
    void selectDisplayRow(int displayIndex);

signals:
    void selectNotified(int controlId, int displayIndex);
    void activateNotified(int controlId, int displayIndex);
    void contextNotified(int controlId);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // The list has no type-to-find: typed characters are reported to the owner instead, and
    // text from an input method is ignored.
    void keyboardSearch(const QString& search) override;

private:
    QString widthsKey() const;
    int firstSelectedDisplayIndex() const;
    void noteSelectedRowDrawn(int displayIndex);
    void postSelect(int displayIndex);
    void postActivate(int displayIndex);
    void postContext();
    void drawCell(QPainter* painter, const QRect& cell, int displayIndex, int column) const;

    ListRowModel* rows_;
    int controlId_;
    QString section_;
    WidthStore widthStore_;
    Banding banding_;
    std::vector<QIcon> smallImages_;
    int storedColumnCount_ = 0;  // present texts of the last row added
    int lastReportedRow_ = -1;
};

}  // namespace desktop
