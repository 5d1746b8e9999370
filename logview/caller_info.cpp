// The answering-machine player.
#include "logview/caller_info.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "common/desktop/message_box.h"
#include "common/logs/growing_log_reader.h"
#include "logview/help_topic.h"
#include "logview/message_actions.h"
#include "platform/case_insensitive_path.h"

namespace logview {
namespace {

struct FieldControl {
    int id;
    const char* label;
};
// In the order of WalkLine::fields, then the running number.
constexpr FieldControl kFieldControls[] = {{125, "Datum:"}, {126, "Uhrzeit:"}, {132, "Dauer:"},
                                           {124, "MSN:"},   {133, "Anrufer:"}, {129, "Nummer:"}};

QPushButton* addButton(QHBoxLayout* row, const QString& text, int id) {
    auto* button = new QPushButton(text);
    button->setObjectName(QStringLiteral("control%1").arg(id));
    row->addWidget(button);
    return button;
}

}  // namespace

CallerInfo::CallerInfo(QWidget* parent, std::string callLog, std::string workingDirectory,
                       std::string helpDirectory, std::string marker,
                       std::function<void(long line)> selectLine)
    : QDialog(parent),
      callLog_(std::move(callLog)),
      workingDirectory_(std::move(workingDirectory)),
      helpDirectory_(std::move(helpDirectory)),
      marker_(std::move(marker)),
      selectLine_(std::move(selectLine)) {
    setWindowTitle(QStringLiteral("Erhaltene Mitteilungen"));
    auto* fields = new QFormLayout;
    for (const FieldControl& control : kFieldControls) {
        auto* value = new QLabel(this);
        value->setObjectName(QStringLiteral("control%1").arg(control.id));
        value->setMinimumWidth(160);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        fields->addRow(QString::fromUtf8(control.label), value);
    }
    auto* buttons = new QHBoxLayout;
    QPushButton* first = addButton(buttons, QStringLiteral("|<<"), 136);
    QPushButton* again = addButton(buttons, QStringLiteral("|<"), 137);
    QPushButton* forward = addButton(buttons, QStringLiteral(">>|"), 138);
    QPushButton* stop = addButton(buttons, QStringLiteral("Stop"), 2);
    QPushButton* help = addButton(buttons, QStringLiteral("Hilfe"), 9);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    connect(first, &QPushButton::clicked, this, &CallerInfo::previous);
    connect(again, &QPushButton::clicked, this, &CallerInfo::replay);
    connect(forward, &QPushButton::clicked, this, &CallerInfo::next);
    // A message already playing plays to its end.
    connect(stop, &QPushButton::clicked, this, &QDialog::reject);
    const auto openHelp = [this] { openHelpTopic(this, helpDirectory_, "anh"); };
    connect(help, &QPushButton::clicked, this, openHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, openHelp);
    forward->setDefault(true);
    next();
}

std::vector<std::string> CallerInfo::lines() {
    logs::GrowingLogReader reader(callLog_);
    static_cast<void>(reader.reload());
    if (!reader.exists() && platform::resolveExistingPath(callLog_)) {
        desktop::showMessageBox(this, "Es sind keine Nachrichten vorhanden!", "Hinweis",
                                desktop::MessageIcon::Information);
    }
    return reader.lines();
}

QString CallerInfo::controlText(int id) const {
    const auto* label = findChild<QLabel*>(QStringLiteral("control%1").arg(id));
    return label == nullptr ? QString() : label->text();
}

void CallerInfo::show(const WalkStep& step) {
    position_ = step.position;
    if (step.line.result == WalkResult::End) {
        QApplication::beep();
        return;
    }
    selectLine_(position_);
    for (std::size_t index = 0; index < step.line.fields.size(); ++index) {
        findChild<QLabel*>(QStringLiteral("control%1").arg(kFieldControls[index].id))
            ->setText(QString::fromStdString(step.line.fields[index]));
    }
    findChild<QLabel*>(QStringLiteral("control129"))->setText(QString::number(position_ + 1));
    if (step.line.result == WalkResult::Found) {
        playing_ = step.line.messagePath;
        playPcmFile(QString::fromStdString(playing_), HeardMark::Clear);
    }
}

void CallerInfo::next() {
    show(walkForward(lines(), position_, workingDirectory_, marker_));
}

void CallerInfo::previous() {
    show(walkBack(lines(), position_, workingDirectory_, marker_));
}

void CallerInfo::replay() {
    if (position_ < 0) {
        QApplication::beep();
        return;
    }
    show({position_,
          walkLine(lines(), static_cast<std::size_t>(position_), workingDirectory_, marker_)});
}

}  // namespace logview
