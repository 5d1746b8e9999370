// Creating the controls of the settings dialogs: named (tests find them by name), with
// their mnemonics, and edit fields with their character set and length.
#pragma once

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace config {

// Indentation of a control that belongs to the one above it, in pixels.
inline constexpr int kIndent = 20;

QRadioButton* radioButton(QWidget* parent, const char* name, const char* text);
QCheckBox* checkBox(QWidget* parent, const char* name, const char* text);
// A button that Enter does not press: Enter belongs to the dialog's default button.
QPushButton* button(QWidget* parent, const char* name, const char* text);
// A field that takes only text matching `pattern` (a regular expression; empty: any text),
// at most `maximumLength` characters.
QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& pattern, int maximumLength);
// A label whose mnemonic moves the focus to `buddy`.
QLabel* buddyLabel(QWidget* parent, const char* text, QWidget* buddy);

}  // namespace config
