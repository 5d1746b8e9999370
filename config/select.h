// Select: the selection dialog "Neue Zuweisung auswählen", with which the settings dialogs
// choose a call profile, a time profile, a board, a node or a voice-mail user.
//
// "OK" or a double click closes it when an entry is selected; the result is the entry up
// to its first tab.
#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_file.h"

class QPushButton;
class QTreeWidget;

namespace config {

class Select : public QDialog {
    Q_OBJECT

public:
    // The entries in the given order; the one whose chosen part is `preselect` (without
    // regard to case) is selected, and a single "Standard" is selected anyway.
    Select(QWidget* parent, const std::vector<std::string>& entries, std::string_view preselect);

    // The selected entry up to its first tab, or nothing.
    std::optional<std::string> selection() const;
    QTreeWidget* list() const { return list_; }

    void accept() override;

private:
    QTreeWidget* list_;
};

// Offers the keys of a section of a settings file.
std::optional<std::string> selectFromSection(QWidget* parent, const platform::ProfileFile& file,
                                             std::string_view section, std::string_view preselect);

// Offers the voice-mail users of the phone book.
std::optional<std::string> selectVoiceMailUser(QWidget* parent, std::string_view preselect);

}  // namespace config
