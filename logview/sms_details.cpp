// Details of one sent SMS.
#include "logview/sms_details.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace logview {

TLogViewInfoSMS::TLogViewInfoSMS(QWidget* parent, const SmsDetails& details) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Nähere Informationen:"));
    auto* form = new QFormLayout;
    const std::pair<const char*, const std::string*> rows[] = {
        {"Datum:", &details.date},
        {"Netz: ", &details.network},
        {"Teilnehmer:", &details.subscriber},
        {"Verbindungsdauer:", &details.duration},
        {"Status:", &details.status},
        {"Referenznummer:", &details.reference},
    };
    for (const auto& [caption, value] : rows) {
        auto* shown = new QLabel(QString::fromStdString(*value), this);
        shown->setObjectName(QString::fromUtf8(caption));
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(QString::fromUtf8(caption), shown);
        // The reference number is the sending service's, of no use to the reader.
        if (value == &details.reference) {
            form->setRowVisible(shown, false);
        }
    }
    auto* text = new QPlainTextEdit(QString::fromStdString(details.text), this);
    text->setObjectName(QStringLiteral("Text:"));
    text->setReadOnly(true);
    form->addRow(QStringLiteral("Text:"), text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(420, 300);
}

QString TLogViewInfoSMS::shownText(const QString& caption) const {
    if (const auto* text = findChild<QPlainTextEdit*>(caption)) {
        return text->toPlainText();
    }
    const auto* label = findChild<QLabel*>(caption);
    return label == nullptr ? QString() : label->text();
}

}  // namespace logview
