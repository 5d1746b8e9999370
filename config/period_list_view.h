// PeriodListView: the sorted periods of one section with what applies in each (period, tab,
// value), headed " Zeitraum", as the time profile day editor and the LCR time table show
// them; and the actions both share on it: "Neue Zeitgrenze" with its prompt and messages,
// "Zeitraum löschen", and writing another value for the selected period. Every action writes
// the file at once.
#pragma once

#include <QString>
#include <QTreeWidget>
#include <functional>
#include <optional>
#include <string>

#include "config/input.h"
#include "platform/profile_file.h"

namespace config {

class PeriodListView : public QTreeWidget {
    Q_OBJECT

public:
    // The input dialog the new boundary is asked with; the real one unless a test answers it.
    using BoundaryQuestion = std::function<std::optional<QString>(QWidget*, const InputRequest&)>;

    // `valueHeading` heads the second column; the prompt's "Hilfe" opens `helpTopic`.
    PeriodListView(QWidget* parent, const QString& valueHeading, std::string helpTopic);

    void setBoundaryQuestion(BoundaryQuestion question) { question_ = std::move(question); }

    // Shows the periods of `section` and selects the first.
    void showSection(platform::ProfileFile file, std::string section);
    const std::string& section() const { return section_; }
    // Lists the section again, selecting the row (none when out of range).
    void reload(int selectedRow);

    // "Neue Zeitgrenze": asks for the time, then adds it; nothing without a period.
    void askBoundary();
    // Splits the period that holds the entered time; a malformed time or an existing boundary
    // is told in a box. A section without periods takes no boundary.
    void addBoundary(const QString& entered);
    // "Zeitraum löschen": merges the selected period into its neighbour; a single period
    // stays.
    void deleteSelectedPeriod();
    // Gives a section without periods its first one, the whole day with `value`, and selects
    // it; boundaries then split it. A section with periods stays as it is.
    void addWholeDay(const std::string& value);
    // The selected period's value, or nothing without a selection.
    std::optional<std::string> selectedValue() const;
    // Writes the selected period with another value; the error tone without a selection.
    void setSelectedValue(const std::string& value);

private:
    int rowOf(const std::string& key) const;
    void reportNotWritten();

    platform::ProfileFile file_;
    std::string section_;
    std::string helpTopic_;
    BoundaryQuestion question_;
};

}  // namespace config
