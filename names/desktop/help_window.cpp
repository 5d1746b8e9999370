// The program's own help window.
#include "names/desktop/help_window.h"

#include <QFile>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <optional>
#include <string>

#include "platform/case_insensitive_path.h"

namespace names_desktop {
namespace {

constexpr int kWidth = 720;   // in pixels
constexpr int kHeight = 560;  // in pixels

// The manual's pages were written for a system that ignores the case of file names: a link
// to "TELVANTA.HTM" also finds "telvanta.htm".
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

protected:
    QVariant loadResource(int type, const QUrl& name) override {
        if (name.isLocalFile()) {
            if (const std::optional<std::string> path =
                    platform::resolveExistingPath(name.toLocalFile().toStdString())) {
                QFile file(QString::fromStdString(*path));
                if (file.open(QIODevice::ReadOnly)) {
                    return file.readAll();
                }
            }
        }
        return QTextBrowser::loadResource(type, name);
    }
};

QPointer<HelpWindow>& current() {
    static QPointer<HelpWindow> window;
    return window;
}

}  // namespace

HelpWindow::HelpWindow(QWidget* owner)
    : QWidget(owner, Qt::Window),
      browser_(new HelpBrowser(this)),
      back_(new QPushButton(QStringLiteral("&Zurück"), this)),
      forward_(new QPushButton(QStringLiteral("&Vorwärts"), this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Telvanta - Hilfe"));
    browser_->setObjectName(QStringLiteral("page"));
    back_->setObjectName(QStringLiteral("back"));
    forward_->setObjectName(QStringLiteral("forward"));
    browser_->setOpenExternalLinks(true);
    back_->setEnabled(false);
    forward_->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    layout->addLayout(buttons);
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QWidget::close);
    resize(kWidth, kHeight);
}

void HelpWindow::showPage(const QString& page, const QString& topic) {
    QUrl address = QUrl::fromLocalFile(page);
    if (!topic.isEmpty()) {
        address.setFragment(topic);
    }
    browser_->setSource(address);
    if (!topic.isEmpty()) {
        // Also when the page was on show already.
        browser_->scrollToAnchor(topic);
    }
}

HelpWindow* currentHelpWindow() {
    return current();
}

HelpWindow* openHelpWindow(QWidget* owner, const QString& page, const QString& topic) {
    QWidget* home = owner != nullptr ? owner->window() : nullptr;
    QPointer<HelpWindow>& window = current();
    if (window && window->parentWidget() != home) {
        window->close();
        window = nullptr;
    }
    if (!window) {
        window = new HelpWindow(home);
    }
    window->showPage(page, topic);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace names_desktop
