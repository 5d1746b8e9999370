// The channel view: rows, row menu, transfer, disconnect and listen-in.
#include "t_main.h"

#include <QCheckBox>
#include <QCursor>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QStyle>
#include <algorithm>

#include "common/settings/settings_store.h"
#include "server/engine/channel_row.h"
#include "server/program/transfer_dialog.h"

namespace server {
namespace {

enum Column { kChannelColumn = 0, kStatusColumn, kMsnColumn, kRemoteColumn, kDtmfColumn };
constexpr int kColumnCount = 5;

// Placement of the check boxes in the client, in pixels.
constexpr int kMargin = 8;
constexpr int kCheckBoxGap = 24;
// Pixels to spare beside the columns, so the last one is not cut by the list's border.
constexpr int kSpareWidth = 4;

QString textOf(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

TMain::TMain(OperatorConsole& console, QWidget* parent)
    : QWidget(parent),
      console_(console),
      popupCheck_(new QCheckBox(QStringLiteral("Anrufe auf diesem Rechner melden"), this)),
      listenCheck_(new QCheckBox(QStringLiteral("Mithören"), this)),
      list_(new desktop::TMyListWindow(this, kListId, QStringLiteral("Telvanta"),
                                       desktop::WidthStore::Save, desktop::RowSelection::Single,
                                       desktop::Banding::Alternate)) {
    popupCheck_->setObjectName(QStringLiteral("popupCheck"));
    listenCheck_->setObjectName(QStringLiteral("listenCheck"));
    popupCheck_->setChecked(true);
    popupCheck_->setGeometry(QRect(QPoint(kMargin, kMargin), popupCheck_->sizeHint()));
    listenCheck_->setGeometry(QRect(QPoint(popupCheck_->geometry().right() + kCheckBoxGap, kMargin),
                                    listenCheck_->sizeHint()));

    // Every title shows whole, and the remote party's number with its area code.
    list_->insertColumnFitting(kChannelColumn, QStringLiteral("Kanal"), 40, QString(),
                               Qt::AlignRight);
    list_->insertColumnFitting(kStatusColumn, QStringLiteral("Status"), 100, QString(),
                               Qt::AlignHCenter);
    list_->insertColumnFitting(kMsnColumn, QStringLiteral("MSN"), 70, QString(), Qt::AlignHCenter);
    list_->insertColumnFitting(kRemoteColumn, QStringLiteral("Gegenstelle"), 70,
                               QStringLiteral("0301234567"), Qt::AlignHCenter);
    list_->insertColumnFitting(kDtmfColumn, QStringLiteral("DTMF"), 50, QString(),
                               Qt::AlignHCenter);
    list_->RestoreColumnWidths();

    connect(listenCheck_, &QCheckBox::clicked, this, &TMain::onListenClicked);
    connect(list_, &desktop::TMyListWindow::selectNotified, this, &TMain::followSelection);
    connect(list_, &desktop::TMyListWindow::contextNotified, this, &TMain::showRowMenu);
}

void TMain::setUpChannels() {
    const platform::ProfileFile& settingsFile = console_.settings();
    popupCheck_->setChecked(
        settings::readSwitchSetting(settingsFile, settings::common::kPopupEnable));
    const bool listening = settings::readSwitchSetting(settingsFile, settings::common::kHearEnable);
    listenCheck_->setChecked(listening);
    if (console_.listenIn().listenChannel() < 0) {
        console_.listenIn().setListenChannel(listening ? kListenInNoChannel : kListenInOff);
    }

    list_->ClearRows();
    const int channelCount = console_.channelCount();
    for (int channel = 0; channel < channelCount; ++channel) {
        desktop::RowTexts texts;
        texts[kChannelColumn] = QString::number(channel + 1);
        for (int column = kStatusColumn; column < kColumnCount; ++column) {
            texts[static_cast<std::size_t>(column)] = QString();
        }
        list_->AddRow(channel, kRowColourNormal, texts);
        RefreshChannelRow(channel);
    }
    window()->resize(frameSizeForRows(channelCount));
}

QSize TMain::frameSizeForRows(int rowCount) const {
    const QRect box = popupCheck_->geometry();
    int rowHeight = list_->sizeHintForRow(0);
    if (rowHeight <= 0) {
        rowHeight = list_->fontMetrics().height();
    }
    int columns = 0;
    for (int column = 0; column < kColumnCount; ++column) {
        columns += list_->columnWidth(column);
    }
    // The list shows its header and every row inside its border.
    const int border = 2 * list_->frameWidth();
    const QSize listSize(columns + border + kSpareWidth,
                         list_->header()->sizeHint().height() + rowCount * rowHeight + border);
    // The client holds the check boxes and, below them, the list (see resizeEvent).
    const QSize client(
        std::max(listSize.width() + 2 * box.x(), listenCheck_->geometry().right() + box.x()),
        box.y() + 2 * box.height() + listSize.height() + box.y());
    // The frame adds its tool bar, status bar and borders around the client.
    QWidget* frame = window();
    if (frame->layout() != nullptr) {
        frame->layout()->activate();
    }
    return client + (frame->size() - size());
}

void TMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QRect box = popupCheck_->geometry();
    // Below the check boxes with a gap of one box height, and as far from the bottom edge
    // as the boxes are from the top.
    const int top = box.y() + 2 * box.height();
    list_->setGeometry(box.x(), top, width() - 2 * box.x(), height() - top - box.y());
    update();
}

void TMain::RefreshChannelRow(int channel) {
    if (!console_.isValidChannel(channel)) {
        return;
    }
    const int position = list_->FindRowByKey(channel);
    if (position < 0) {
        return;  // the rows come once CAPI runs
    }
    const ChannelRow row = console_.channelRow(channel);
    list_->SetCellText(position, kStatusColumn, textOf(row.status));
    list_->SetRowColour(position, row.colourCode);
    list_->SetCellText(position, kMsnColumn, textOf(row.ownNumber));
    list_->SetCellText(position, kRemoteColumn, textOf(row.remoteParty));
    list_->SetCellText(position, kDtmfColumn, visibleDigits(textOf(row.dtmf)));
}

void TMain::selectChannelRow(int channel) {
    if (list_->FindRowByKey(channel) >= 0) {
        list_->selectDisplayRow(channel);
    }
}

void TMain::deselectChannelRow(int channel) {
    if (channel >= 0 && selectedChannel() == channel) {
        list_->selectDisplayRow(-1);
    }
}

QString TMain::visibleDigits(const QString& digits) const {
    const int width = list_->columnWidth(kDtmfColumn);
    QString shown = digits;
    while (!shown.isEmpty() && list_->shortenedText(shown, width) != shown) {
        shown.remove(0, 1);
    }
    return shown;
}

bool TMain::reportsCallsHere() const {
    return popupCheck_->isChecked();
}

bool TMain::CanClose() {
    const platform::ProfileFile& settingsFile = console_.settings();
    const auto flag = [](const QCheckBox* box) { return box->isChecked() ? "1" : "0"; };
    // A settings file that cannot be written keeps its old choices; closing goes on.
    [[maybe_unused]] const bool popupWritten =
        settings::writeSetting(settingsFile, settings::common::kPopupEnable, flag(popupCheck_));
    [[maybe_unused]] const bool hearWritten =
        settings::writeSetting(settingsFile, settings::common::kHearEnable, flag(listenCheck_));
    list_->CanClose();
    return true;
}

int TMain::selectedChannel() const {
    const int position = list_->SelectedRowPosition();
    return console_.isValidChannel(position) ? position : -1;
}

std::unique_ptr<QMenu> TMain::buildRowMenu() {
    const int channel = selectedChannel();
    if (channel < 0) {
        return nullptr;
    }
    const RowCommands commands = console_.rowCommands(channel);
    auto menu = std::make_unique<QMenu>(this);
    QAction* transfer = menu->addAction(QStringLiteral("&Vermitteln..."));
    transfer->setData(kCommandTransfer);
    transfer->setEnabled(commands.transfer);
    connect(transfer, &QAction::triggered, this, &TMain::transferSelected);
    menu->addSeparator();
    QAction* disconnect = menu->addAction(QStringLiteral("&Trennen..."));
    disconnect->setData(kCommandDisconnect);
    disconnect->setEnabled(commands.disconnect);
    connect(disconnect, &QAction::triggered, this, &TMain::disconnectSelected);
    return menu;
}

void TMain::showRowMenu() {
    if (const std::unique_ptr<QMenu> menu = buildRowMenu()) {
        menu->exec(QCursor::pos());
    }
}

void TMain::transferSelected() {
    const int channel = selectedChannel();
    if (channel < 0) {
        return;
    }
    const platform::ProfileFile winIni = platform::ProfileFile::winIni();
    TransferDialog dialog(this,
                          textOf(settings::readSetting(winIni, settings::winini::kLruNumber)));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const std::string number = dialog.number().toStdString();
    [[maybe_unused]] const bool remembered =
        settings::writeSetting(winIni, settings::winini::kLruNumber, number);
    // The call may have ended or changed while the dialog was open; the engine checks again.
    [[maybe_unused]] const bool transferred = console_.transferByOperator(channel, number);
}

void TMain::disconnectSelected() {
    const int channel = selectedChannel();
    if (channel >= 0) {
        console_.hangUpByOperator(channel);
    }
}

void TMain::onListenClicked(bool checked) {
    ListenIn& listenIn = console_.listenIn();
    if (!checked) {
        if (listenIn.listenChannel() >= 0) {
            list_->selectDisplayRow(-1);
        }
        listenIn.setListenChannel(kListenInOff);
        listenIn.close();
        return;
    }
    if (listenIn.listenChannel() < 0) {
        listenIn.setListenChannel(kListenInNoChannel);
    }
    if (selectedChannel() < 0) {
        list_->selectDisplayRow(0);
    }
    followSelection();
}

void TMain::followSelection() {
    ListenIn& listenIn = console_.listenIn();
    const int channel = selectedChannel();
    if (listenIn.listenChannel() == kListenInOff || channel < 0) {
        return;
    }
    if (console_.channelHasCall(channel)) {
        listenIn.open();
        listenIn.setListenChannel(channel);
    } else {
        listenIn.close();
        listenIn.setListenChannel(kListenInNoChannel);
    }
}

}  // namespace server
