// TMyListWindow: the multi-column list of the desktop programs.
#include "common/desktop/my_list_window.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <charconv>

#include "platform/profile_file.h"

namespace desktop {
namespace {

const QString kDefaultSection = QStringLiteral("ListWinPos");
const QString kEllipsis = QStringLiteral("...");
constexpr int kTextMargin = 2;     // pixels left and right of a cell's text
constexpr int kImageSize = 16;     // small images, in pixels
constexpr int kIgnoredWidth = 10;  // stored widths up to this are not restored
constexpr std::size_t kWidthsBufferSize = 300;
// Room beside a sample text: the cell margins and the spare pixels of the shortening.
constexpr int kSampleMargins = 12;

// The leading decimal number of a stored width; 0 when there is none.
int leadingNumber(const QString& text) {
    const std::string digits = text.trimmed().toStdString();
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// A key that types a character. Escape stays with the dialog the list sits in.
bool typesCharacter(const QKeyEvent* event) {
    return !event->text().isEmpty() && event->key() != Qt::Key_Escape;
}

}  // namespace

TMyListWindow::TMyListWindow(QWidget* parent, int controlId, const QString& section,
                             WidthStore widths, RowSelection selection, Banding banding)
    : QTreeView(parent),
      rows_(new ListRowModel(this)),
      controlId_(controlId),
      section_(section.isEmpty() ? kDefaultSection : section),
      widthStore_(widths),
      banding_(banding) {
    setModel(rows_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(SelectRows);
    setSelectionMode(selection == RowSelection::Single ? SingleSelection : ExtendedSelection);
    setEditTriggers(NoEditTriggers);
    // Owners build their row menus on contextNotified; no second menu request.
    setContextMenuPolicy(Qt::PreventContextMenu);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setMinimumSectionSize(0);
}

void TMyListWindow::insertColumn(int column, const QString& title, int width,
                                 Qt::Alignment alignment) {
    rows_->addColumn(column, title, alignment);
    setColumnWidth(std::clamp(column, 0, rows_->columnCount() - 1), width);
}

void TMyListWindow::insertColumnFitting(int column, const QString& title, int width,
                                        const QString& sample, Qt::Alignment alignment) {
    const int sampleWidth = fontMetrics().horizontalAdvance(sample) + kSampleMargins;
    insertColumn(column, title, std::max(width, sampleWidth), alignment);
    // The title shows whole as well.
    const int shown = std::clamp(column, 0, rows_->columnCount() - 1);
    setColumnWidth(shown, std::max(columnWidth(shown), header()->sectionSizeHint(shown)));
}

int TMyListWindow::widthShowingEveryColumn() const {
    return header()->length() + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

bool TMyListWindow::AddRow(int key, int colourCode, const RowTexts& texts) {
    if (!rows_->addRow(ListRow{texts, key, colourCode}, -1)) {
        return false;
    }
    storedColumnCount_ = static_cast<int>(std::count_if(
        texts.begin(), texts.end(), [](const std::optional<QString>& text) { return text; }));
    return true;
}

bool TMyListWindow::AddImageRow(int key, const QString& text, int imageIndex) {
    ListRow row{RowTexts{}, key, 0};
    row.texts[0] = text;
    if (!rows_->addRow(row, imageIndex)) {
        return false;
    }
    ++storedColumnCount_;
    return true;
}

void TMyListWindow::setSmallImages(const std::vector<QIcon>& images) {
    smallImages_ = images;
    setIconSize(QSize(kImageSize, kImageSize));
    viewport()->update();
}

void TMyListWindow::SetCellText(int listPosition, int column, const std::optional<QString>& text) {
    rows_->setCellText(listPosition, column, text);
}

bool TMyListWindow::SetRowColour(int listPosition, int colourCode) {
    return rows_->setRowColour(listPosition, colourCode);
}

void TMyListWindow::ClearRows() {
    rows_->clear();
    lastReportedRow_ = -1;
}

int TMyListWindow::FindRowByKey(int key) const {
    return rows_->findRowByKey(key);
}

int TMyListWindow::SelectedRowPosition(int afterDisplayIndex) const {
    for (const int displayIndex : GetSelectedItems(rows_->rowCount())) {
        if (displayIndex > afterDisplayIndex) {
            return FindRowByKey(*rows_->keyAt(displayIndex));
        }
    }
    return -1;
}

int TMyListWindow::RowColour(int key) const {
    return rows_->rowColour(key);
}

QString TMyListWindow::CellText(int listPosition, int column) const {
    return rows_->cellText(listPosition, column);
}

bool TMyListWindow::GetCellText(int displayIndex, int column, QString& text) const {
    if (!rows_->keyAt(displayIndex)) {
        return false;
    }
    text = rows_->displayText(displayIndex, column);
    return true;
}

std::vector<int> TMyListWindow::GetSelectedItems(int capacity) const {
    std::vector<int> selected;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        selected.push_back(index.row());
    }
    std::sort(selected.begin(), selected.end());
    selected.resize(std::min<std::size_t>(selected.size(), std::max(capacity, 0)));
    return selected;
}

QString TMyListWindow::widthsKey() const {
    return QString::number(static_cast<unsigned>(controlId_));
}

void TMyListWindow::RestoreColumnWidths() {
    if (widthStore_ != WidthStore::Save) {
        return;
    }
    const QString stored = QString::fromStdString(platform::ProfileFile::winIni().readString(
        section_.toStdString(), widthsKey().toStdString(), "", kWidthsBufferSize));
    if (stored.isEmpty()) {
        return;
    }
    const QStringList widths = stored.split(u',');
    for (int column = 0; column < std::min<int>(widths.size(), rows_->columnCount()); ++column) {
        const int width = leadingNumber(widths[column]);
        if (width > kIgnoredWidth) {
            setColumnWidth(column, width);
        }
    }
}

bool TMyListWindow::CanClose() {
    if (widthStore_ != WidthStore::Save) {
        return true;
    }
    QStringList widths;
    bool anyWidth = false;
    for (int column = 0; column < storedColumnCount_; ++column) {
        const int width = column < rows_->columnCount() ? columnWidth(column) : 0;
        anyWidth = anyWidth || width != 0;
        widths.append(QString::number(width));
    }
    if (anyWidth) {
        // Widths that cannot be stored are simply not restored next time.
        [[maybe_unused]] const bool written = platform::ProfileFile::winIni().writeString(
            section_.toStdString(), widthsKey().toStdString(), widths.join(u',').toStdString());
    }
    return true;
}

QString TMyListWindow::shortenedText(const QString& text, int width) const {
    const QFontMetrics metrics = fontMetrics();
    if (text.isEmpty() || metrics.horizontalAdvance(text) + 2 * kTextMargin <= width) {
        return text;
    }
    const int ellipsisWidth = metrics.horizontalAdvance(kEllipsis);
    const qsizetype firstCharacter = text.front().isHighSurrogate() ? 2 : 1;
    QString prefix = text;
    while (prefix.size() > firstCharacter &&
           metrics.horizontalAdvance(prefix) + ellipsisWidth + 2 * kTextMargin > width) {
        prefix.chop(prefix.back().isLowSurrogate() ? 2 : 1);
    }
    return prefix + kEllipsis;
}

QColor TMyListWindow::bandColour(int displayIndex) const {
    const bool alternateBand = banding_ == Banding::Alternate && displayIndex % 4 < 2;
    return palette().color(alternateBand ? QPalette::AlternateBase : QPalette::Base);
}

void TMyListWindow::selectDisplayRow(int displayIndex) {
    if (displayIndex < 0 || displayIndex >= rows_->rowCount()) {
        clearSelection();
        return;
    }
    selectionModel()->setCurrentIndex(
        rows_->index(displayIndex, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TMyListWindow::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const int displayIndex = index.row();
    const QRect rowRect(-header()->offset(), option.rect.y(), header()->length(),
                        option.rect.height());
    painter->save();
    painter->setFont(font());
    if (selectionModel()->isSelected(rows_->index(displayIndex, 0))) {
        // The owners learn of a new selection when it is drawn; drawing is const in Qt.
        const_cast<TMyListWindow*>(this)->noteSelectedRowDrawn(displayIndex);
        painter->fillRect(rowRect, palette().color(QPalette::Highlight));
        painter->setPen(palette().color(QPalette::HighlightedText));
    } else {
        painter->fillRect(rowRect, bandColour(displayIndex));
        const std::optional<QColor> colour =
            colourOfCode(rows_->rowColour(*rows_->keyAt(displayIndex)));
        painter->setPen(colour.value_or(palette().color(QPalette::Text)));
    }
    for (int column = 0; column < rows_->columnCount(); ++column) {
        drawCell(painter,
                 QRect(columnViewportPosition(column), rowRect.y(), columnWidth(column),
                       rowRect.height()),
                 displayIndex, column);
    }
    if (hasFocus() && currentIndex().row() == displayIndex) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rowRect;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
    }
    painter->restore();
}

// One cell: column 0 begins with the row's small image when the list has images.
void TMyListWindow::drawCell(QPainter* painter, const QRect& cell, int displayIndex,
                             int column) const {
    QRect label = cell;
    if (column == 0 && !smallImages_.empty()) {
        const QRect image(cell.x(), cell.y() + (cell.height() - kImageSize) / 2, kImageSize,
                          kImageSize);
        const int imageIndex = rows_->imageIndex(displayIndex);
        if (imageIndex >= 0 && imageIndex < static_cast<int>(smallImages_.size())) {
            smallImages_[imageIndex].paint(painter, image);
        }
        label.setLeft(image.right() + 1);
    }
    const QString text = rows_->displayText(displayIndex, column);
    const QString shown = shortenedText(text, label.width());
    // A shortened text always begins at the left, whatever the column's alignment.
    const Qt::Alignment alignment =
        shown.size() == text.size() ? rows_->columnAlignment(column) : Qt::AlignLeft;
    painter->drawText(label.adjusted(kTextMargin, 0, -kTextMargin, 0),
                      int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine | Qt::TextDontClip,
                      shown);
}

void TMyListWindow::noteSelectedRowDrawn(int displayIndex) {
    if (displayIndex != lastReportedRow_) {
        lastReportedRow_ = displayIndex;
        postSelect(displayIndex);
    }
}

int TMyListWindow::firstSelectedDisplayIndex() const {
    const std::vector<int> selected = GetSelectedItems(1);
    return selected.empty() ? -1 : selected.front();
}

void TMyListWindow::postSelect(int displayIndex) {
    QMetaObject::invokeMethod(
        this, [this, displayIndex] { emit selectNotified(controlId_, displayIndex); },
        Qt::QueuedConnection);
}

void TMyListWindow::postActivate(int displayIndex) {
    QMetaObject::invokeMethod(
        this, [this, displayIndex] { emit activateNotified(controlId_, displayIndex); },
        Qt::QueuedConnection);
}

void TMyListWindow::postContext() {
    QMetaObject::invokeMethod(
        this, [this] { emit contextNotified(controlId_); }, Qt::QueuedConnection);
}

// Keys that type characters never reach the view, so its type-to-find never runs.
void TMyListWindow::keyPressEvent(QKeyEvent* event) {
    if (isEnter(event)) {
        postActivate(firstSelectedDisplayIndex());
        event->accept();
    } else if (typesCharacter(event)) {
        postSelect(0);
        event->accept();
    } else {
        QTreeView::keyPressEvent(event);
    }
}

void TMyListWindow::keyboardSearch(const QString&) {}

void TMyListWindow::mousePressEvent(QMouseEvent* event) {
    QTreeView::mousePressEvent(event);
    if (event->button() == Qt::RightButton) {
        postContext();
    }
}

void TMyListWindow::mouseReleaseEvent(QMouseEvent* event) {
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        postSelect(0);
    }
}

void TMyListWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    postActivate(firstSelectedDisplayIndex());
    event->accept();
}

void TMyListWindow::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    postSelect(0);
}

}  // namespace desktop
