// The status window.
#include "status_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace installer {
namespace {

constexpr int kBottomMargin = 48;  // in pixels, above the bottom of the screen

QLabel* elidedLine(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(1);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

}  // namespace

StatusWindow::StatusWindow(const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Dialog),
      disk_(elidedLine(this)),
      description_(elidedLine(this)),
      source_(elidedLine(this)),
      target_(elidedLine(this)),
      progress_(new QProgressBar(this)) {
    setWindowTitle(title);
    QFont bold = description_->font();
    bold.setBold(true);
    description_->setFont(bold);
    progress_->setRange(0, 100);
    progress_->setFormat(QStringLiteral("%p %"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(disk_);
    layout->addWidget(description_);
    layout->addWidget(source_);
    layout->addWidget(target_);
    layout->addWidget(progress_);
}

void StatusWindow::placeOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    const int width = area.width() * 2 / 3;
    resize(width, sizeHint().height());
    move(area.left() + (area.width() - width) / 2,
         area.bottom() - kBottomMargin - frameGeometry().height());
}

void StatusWindow::showStatus(const CopyStatus& status) {
    disk_->setText(QString::fromStdString(status.diskLine));
    description_->setText(QString::fromStdString(status.description));
    source_->setText(QString::fromStdString(status.sourceLine));
    target_->setText(QString::fromStdString(status.targetLine));
    progress_->setValue(status.percent);
}

QString StatusWindow::diskText() const {
    return disk_->text();
}

QString StatusWindow::descriptionText() const {
    return description_->text();
}

QString StatusWindow::sourceText() const {
    return source_->text();
}

QString StatusWindow::targetText() const {
    return target_->text();
}

int StatusWindow::percent() const {
    return progress_->value();
}

}  // namespace installer
