// The entry list of an information menu node ("Verzweigung" node = entries): which key leads
// where. The menu editor shows it and the consistency check examines it.
//
// An entry is the key digit, ':', an optional kind marker and the argument, ended by ',' or
// the end of the value ("1:preise,3:*fax,0:weiter"). A value without any entry, such as
// "Ruecksprung", leaves every key without a link.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace config {

enum class MenuLinkKind {
    Announcement,    // no marker: go to the node of that name
    FaxPolling,      // '*': send a TIFF document
    Board,           // '#': an information board
    VoiceMail,       // '>': record into a user's mailbox
    CallPickup,      // '@': call pickup point
    External,        // '~': external program with its PCM file
    Connect,         // '&': connect to a number
    RoomMonitoring,  // '<': a sound input
    PrizeDraw,       // '/': prize announcements of a subdirectory
};

struct MenuLink {
    MenuLinkKind kind = MenuLinkKind::Announcement;
    std::string argument;

    bool operator==(const MenuLink&) const = default;
};

// Slot 0 is the follow-up at the end of the announcement, slots 1 to 9 the keys.
using NodeLinks = std::array<std::optional<MenuLink>, 10>;

// The links of a node's value: for each digit the first entry that begins the value or
// follows a comma.
NodeLinks parseNodeEntries(std::string_view value);

}  // namespace config
