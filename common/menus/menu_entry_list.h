// The entry list of an information menu node: the value of its key in "Verzweigung".
//
//   key mode       "1:preise,3:&0891234,"  one entry per linked key, each key ':' marker
//                                          argument ','
//   follow-up      "0:haupt,"              the single entry of key '0': what follows the end
//                                          of the node's announcement; a node the editor
//                                          added by itself has "0:" + its own name, without
//                                          the comma
//   return         "Ruecksprung"           no link: back to the node the caller came from
//
// Reading is lenient: whatever cannot be understood is left out of the list and reported
// with the key it stands at, never thrown. Writing gives back the text of every list that
// was read without a problem, byte for byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace menus {

// What a key leads to; the marker character after the key's ':' says which.
enum class BranchKind {
    Node,            // no marker: the node of that name
    FaxDocument,     // '*': a document for fax polling
    Board,           // '#': an information board by its number
    MessageForUser,  // '>': a message into a user's mailbox
    CallPickup,      // '@': a call pickup point
    External,        // '~': an external program
    Connect,         // '&': connect the caller onward to a number
    RoomMonitoring,  // '<': room monitoring by microphone
    PrizeDraw,       // '/': a prize draw
};

// The marker of a kind; '\0' for a node, which has none.
char markerOf(BranchKind kind);

struct Branch {
    char key = '0';  // '0' (follow-up) to '9'
    BranchKind kind = BranchKind::Node;
    std::string argument;

    // The text after the key's ':' up to the ',': the marker and the argument.
    std::string text() const;
    bool operator==(const Branch&) const = default;
};

inline constexpr std::string_view kReturnText = "Ruecksprung";

struct EntryList {
    std::vector<Branch> branches;  // in file order; none: "Ruecksprung"
    bool lastEntryClosed = true;   // the last entry ends in ','

    // The branch a key takes: the first entry of that key. Key '0' counts only as the
    // last entry, as a node with key links has no follow-up.
    const Branch* branchFor(char key) const;
    bool operator==(const EntryList&) const = default;
};

// Something in an entry list that cannot be taken as it stands; key is the key it stands
// at, '\0' when it has none.
struct EntryProblem {
    char key = '\0';
    std::string text;  // German
};

struct EntryListReading {
    EntryList list;
    std::vector<EntryProblem> problems;
};

EntryListReading readEntryList(std::string_view value);
std::string entryListText(const EntryList& list);

}  // namespace menus
