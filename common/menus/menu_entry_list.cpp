// Reading and writing a node's entry list.
#include "menu_entry_list.h"

#include <algorithm>
#include <array>
#include <utility>

namespace menus {
namespace {

constexpr std::array<std::pair<BranchKind, char>, 8> kMarkers = {{
    {BranchKind::FaxDocument, '*'},
    {BranchKind::Board, '#'},
    {BranchKind::MessageForUser, '>'},
    {BranchKind::CallPickup, '@'},
    {BranchKind::External, '~'},
    {BranchKind::Connect, '&'},
    {BranchKind::RoomMonitoring, '<'},
    {BranchKind::PrizeDraw, '/'},
}};

// Any character that is no marker begins the name of a node.
BranchKind kindOfMarker(char marker) {
    for (const auto& [kind, character] : kMarkers) {
        if (character == marker) {
            return kind;
        }
    }
    return BranchKind::Node;
}

bool isKey(char c) {
    return c >= '0' && c <= '9';
}

void readEntry(std::string_view entry, bool closed, EntryListReading& reading) {
    if (entry.size() < 2 || !isKey(entry[0]) || entry[1] != ':') {
        reading.problems.push_back(
            {'\0', "Unverständlicher Eintrag \"" + std::string(entry) + "\"."});
        return;
    }
    Branch branch;
    branch.key = entry[0];
    std::string_view text = entry.substr(2);
    branch.kind = text.empty() ? BranchKind::Node : kindOfMarker(text.front());
    if (branch.kind != BranchKind::Node) {
        text.remove_prefix(1);
    }
    branch.argument = std::string(text);
    if (branch.argument.empty()) {
        reading.problems.push_back({branch.key, "Die Taste führt nirgendwohin."});
    } else if (branch.argument.find(':') != std::string::npos) {
        reading.problems.push_back({branch.key, "Das Ziel enthält einen Doppelpunkt."});
    }
    const std::vector<Branch>& branches = reading.list.branches;
    if (std::any_of(branches.begin(), branches.end(),
                    [&](const Branch& b) { return b.key == branch.key; })) {
        reading.problems.push_back({branch.key, "Die Taste ist mehrfach belegt."});
    }
    reading.list.branches.push_back(std::move(branch));
    reading.list.lastEntryClosed = closed;
}

}  // namespace

char markerOf(BranchKind kind) {
    for (const auto& [k, character] : kMarkers) {
        if (k == kind) {
            return character;
        }
    }
    return '\0';
}

std::string Branch::text() const {
    const char marker = markerOf(kind);
    return marker == '\0' ? argument : marker + argument;
}

const Branch* EntryList::branchFor(char key) const {
    const auto found = std::find_if(branches.begin(), branches.end(),
                                    [&](const Branch& b) { return b.key == key; });
    if (found == branches.end() || (key == '0' && std::next(found) != branches.end())) {
        return nullptr;
    }
    return &*found;
}

EntryListReading readEntryList(std::string_view value) {
    EntryListReading reading;
    if (value == kReturnText) {
        return reading;
    }
    if (value.find(':') == std::string_view::npos) {
        reading.problems.push_back(
            {'\0', value.empty() ? std::string("Der Knoten hat keine Verzweigung.")
                                 : "Unverständlicher Eintrag \"" + std::string(value) + "\"."});
        return reading;
    }
    std::size_t start = 0;
    while (start < value.size()) {
        const std::size_t comma = value.find(',', start);
        const bool closed = comma != std::string_view::npos;
        readEntry(value.substr(start, closed ? comma - start : std::string_view::npos), closed,
                  reading);
        start = closed ? comma + 1 : value.size();
    }
    const std::vector<Branch>& branches = reading.list.branches;
    const bool followUp =
        std::any_of(branches.begin(), branches.end(), [](const Branch& b) { return b.key == '0'; });
    const bool keyLinks =
        std::any_of(branches.begin(), branches.end(), [](const Branch& b) { return b.key != '0'; });
    if (followUp && keyLinks) {
        reading.problems.push_back({'0', "Folgeaktion und Tastenbelegung schließen einander aus."});
    }
    return reading;
}

std::string entryListText(const EntryList& list) {
    if (list.branches.empty()) {
        return std::string(kReturnText);
    }
    std::string text;
    for (const Branch& branch : list.branches) {
        text += branch.key;
        text += ':';
        text += branch.text();
        text += ',';
    }
    if (!list.lastEntryClosed) {
        text.pop_back();
    }
    return text;
}

}  // namespace menus
