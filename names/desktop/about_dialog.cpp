// AboutDialog and showAboutDialog.
#include "names/desktop/about_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/desktop/display_check.h"
#include "names/desktop/names_dialogs.h"
#include "platform/program_information.h"

namespace names_desktop {
namespace {

QLabel* centredLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent, const QString& productName, const QString& windowTitle)
    : QDialog(parent) {
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(QStringLiteral("Info über %1").arg(productName));

    QLabel* product = centredLabel(productName, QStringLiteral("product"), this);
    QFont large = product->font();
    large.setPointSizeF(large.pointSizeF() * 2);
    large.setBold(true);
    product->setFont(large);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(32, 20, 32, 16);
    layout->addWidget(product);
    layout->addWidget(centredLabel(windowTitle, QStringLiteral("program"), this));
    layout->addWidget(centredLabel(
        QStringLiteral("Version %1").arg(QString::fromUtf8(platform::projectVersion())),
        QStringLiteral("version"), this));
    layout->addWidget(centredLabel(QStringLiteral("Sprachspeicher und Anrufbeantworter für ISDN"),
                                   QStringLiteral("purpose"), this));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setCenterButtons(true);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void showAboutDialog(QWidget* parent, const QString& productName, const QString& windowTitle) {
    if (desktop::isHeadless()) {
        return;
    }
    AboutDialog dialog(parent, productName, windowTitle);
    dialog.exec();
}

}  // namespace names_desktop
