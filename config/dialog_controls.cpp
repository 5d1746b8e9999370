// Named controls for the settings dialogs.
#include "config/dialog_controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace config {
namespace {

constexpr int kShortFieldLength = 5;  // in characters
constexpr int kFieldPadding = 12;     // frame and margins of a field, in pixels

}  // namespace

QRadioButton* radioButton(QWidget* parent, const char* name, const char* text) {
    auto* button = new QRadioButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromUtf8(name));
    return button;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* text) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(QString::fromUtf8(name));
    return box;
}

QPushButton* button(QWidget* parent, const char* name, const char* text) {
    auto* created = new QPushButton(QString::fromUtf8(text), parent);
    created->setObjectName(QString::fromUtf8(name));
    created->setAutoDefault(false);
    return created;
}

QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& pattern, int maximumLength) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromUtf8(name));
    field->setMaxLength(maximumLength);
    if (!pattern.isEmpty()) {
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), field));
    }
    // A field for a few characters is only as wide as they are, so that it reads as short.
    if (maximumLength <= kShortFieldLength) {
        field->setFixedWidth(
            field->fontMetrics().horizontalAdvance(QString(maximumLength + 1, 'W')) +
            kFieldPadding);
    }
    return field;
}

QLabel* buddyLabel(QWidget* parent, const char* text, QWidget* buddy) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace config
