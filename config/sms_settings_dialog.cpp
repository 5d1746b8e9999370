// The controls of "SMS-Konfiguration" and storing them.
#include "config/sms_settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/settings/settings_vocabulary.h"
#include "config/dialog_controls.h"

namespace config {
namespace {

// The networks' columns start every 40 dialog units; a dialog unit is a quarter of the
// font's average character width.
constexpr int kColumnDialogUnits = 40;
constexpr int kColumnCount = 4;
constexpr int kColumnGap = 12;       // in pixels
constexpr int kTextFieldWidth = 40;  // the header and footer fields, in average characters

}  // namespace

SmsSettingsDialog::SmsSettingsDialog(const settings::InstallationPaths& paths, QWidget* parent)
    : ConfigurationDialog(paths, QStringLiteral("SMS-Konfiguration"), "sms",
                          DialogPlacement::BelowCentre, parent) {
    createControls();
    const std::string smscFile = paths.programDirectory + std::string(settings::kSmscFileName);
    reportUnreadable({smsFile(), smscFile, platform::ProfileFile::winIni().path()});
    showValues(readSmsSettings(platform::ProfileFile(smsFile()), platform::ProfileFile::winIni()));
    listNetworks(readSmsNetworks(platform::ProfileFile(smscFile)));
}

std::string SmsSettingsDialog::smsFile() const {
    return paths().programDirectory + std::string(settings::kSmsFileName);
}

void SmsSettingsDialog::createControls() {
    outsideLine_ = lineEdit(this, "outsideLine", QStringLiteral("[0-9 ()*#/-]"), 1);
    ownNumber_ = lineEdit(this, "ownNumber", QStringLiteral("[0-9]{0,%1}").arg(kSmsOwnNumberLength),
                          kSmsOwnNumberLength);
    header_ = lineEdit(this, "header", {}, kSmsTextLength);
    footer_ = lineEdit(this, "footer", {}, kSmsTextLength);
    for (QLineEdit* text : {header_, footer_}) {
        text->setMinimumWidth(kTextFieldWidth * text->fontMetrics().averageCharWidth());
    }
    auto* fields = new QGridLayout;
    fields->addWidget(buddyLabel(this, "Zur &Amtsholung folgende Ziffer verwenden:", outsideLine_),
                      0, 0);
    fields->addWidget(outsideLine_, 0, 1);
    fields->addWidget(buddyLabel(this, "&Eigene Rufnummer: ", ownNumber_), 1, 0);
    fields->addWidget(ownNumber_, 1, 1);
    fields->addWidget(buddyLabel(this, "Nachrichten&kopf: ", header_), 2, 0);
    fields->addWidget(header_, 2, 1);
    fields->addWidget(buddyLabel(this, "Nachrichten&ende: ", footer_), 3, 0);
    fields->addWidget(footer_, 3, 1);
    fields->setColumnStretch(1, 1);

    networks_ = new QTreeWidget(this);
    networks_->setObjectName(QStringLiteral("networks"));
    networks_->setColumnCount(kColumnCount);
    networks_->setHeaderHidden(true);
    networks_->setRootIsDecorated(false);
    networks_->setSelectionMode(QAbstractItemView::NoSelection);
    const int columnWidth = kColumnDialogUnits * fontMetrics().averageCharWidth() / 4;
    for (int column = 0; column + 1 < kColumnCount; ++column) {
        networks_->setColumnWidth(column, columnWidth);
    }

    startSender_ =
        checkBox(this, "startSender", "&Sendemodul beim Schreiben einer SMS automatisch starten");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buddyLabel(this, "Konfigurierte &GSM-Netze:", networks_));
    layout->addWidget(networks_);
    layout->addWidget(startSender_);
    layout->addWidget(createConfirmButtons());
}

void SmsSettingsDialog::showValues(const SmsSettings& values) {
    // The field holds one character: a longer stored value shows, and is stored back as,
    // its first character.
    outsideLine_->setText(QString::fromStdString(values.outsideLine));
    ownNumber_->setText(QString::fromStdString(values.ownNumber));
    header_->setText(QString::fromStdString(values.header));
    footer_->setText(QString::fromStdString(values.footer));
    startSender_->setChecked(values.startSenderAutomatically);
}

void SmsSettingsDialog::listNetworks(const std::vector<SmsNetwork>& networks) {
    for (const SmsNetwork& network : networks) {
        networks_->addTopLevelItem(new QTreeWidgetItem(QStringList{
            QString::fromStdString(network.network),
            QStringLiteral("(%1)").arg(QString::fromStdString(network.prefix)),
            QString::fromStdString(network.centre), QString::fromStdString(network.protocol)}));
    }
    // A column is never narrower than its tab stop, nor than its longest text.
    const QFontMetrics metrics = networks_->fontMetrics();
    for (int column = 0; column + 1 < kColumnCount; ++column) {
        int width = networks_->columnWidth(column);
        for (int row = 0; row < networks_->topLevelItemCount(); ++row) {
            width = std::max(
                width,
                metrics.horizontalAdvance(networks_->topLevelItem(row)->text(column)) + kColumnGap);
        }
        networks_->setColumnWidth(column, width);
    }
}

QStringList SmsSettingsDialog::networkRows() const {
    QStringList rows;
    for (int row = 0; row < networks_->topLevelItemCount(); ++row) {
        QStringList columns;
        for (int column = 0; column < kColumnCount; ++column) {
            columns << networks_->topLevelItem(row)->text(column);
        }
        rows << columns.join(QLatin1Char('\t'));
    }
    return rows;
}

SmsSettings SmsSettingsDialog::values() const {
    SmsSettings values;
    values.outsideLine = outsideLine_->text().toStdString();
    values.ownNumber = ownNumber_->text().toStdString();
    values.header = header_->text().toStdString();
    values.footer = footer_->text().toStdString();
    values.startSenderAutomatically = startSender_->isChecked();
    return values;
}

void SmsSettingsDialog::accept() {
    const platform::ProfileFile winIni = platform::ProfileFile::winIni();
    if (!writeSmsSettings(platform::ProfileFile(smsFile()), winIni, values())) {
        reportNotWritten({smsFile(), winIni.path()});
        return;
    }
    ConfigurationDialog::accept();
}

}  // namespace config
