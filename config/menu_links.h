// The links of the information menu node the editor shows: ten slots, key 0 the follow-up
// at the end of the node's announcement and keys 1 to 9, each empty (disabled) or a branch.
// The editor keeps every slot while the owner switches between key mode and follow-up mode;
// the file holds only the entries of the mode selected last.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/menus/menu_entry_list.h"

namespace config {

using MenuLinkSlots = std::array<std::optional<menus::Branch>, 10>;

// Longest name the overview gives a new menu.
inline constexpr int kMenuNameLength = 8;
// Characters a menu name cannot hold, as it names a file of the program directory.
inline constexpr std::string_view kNotInMenuNames = "/\\:*?\"<>|";

// Longest argument a slot takes.
inline constexpr std::size_t kMaxLinkArgument = 259;

// The first entry of each key of a node's entry list.
MenuLinkSlots slotsOf(const menus::EntryList& list);
// Key mode when any of the keys 1 to 9 has a link.
bool hasKeyLinks(const MenuLinkSlots& slots);
// The entry list the file gets: keys 1 to 9 in key mode, else the follow-up alone.
menus::EntryList entryListOf(const MenuLinkSlots& slots, bool keyMode);

// How the editor shows a node or menu name: first letter capital, the rest lower case.
std::string displayName(std::string_view name);

// Where the captions of some kinds take their names from.
struct CaptionNames {
    std::function<std::string(std::string_view userNumber)> user;
    std::function<std::string(std::string_view board)> board;
    std::function<std::string(std::string_view input)> soundInput;
};

// The caption of a key's button; `followUp` for the slot of key 0.
std::string linkCaption(const std::optional<menus::Branch>& link, bool followUp,
                        const CaptionNames& names);

// The argument of a fax-polling link for the chosen TIFF file name: lower case, the first
// page's "01.tif" shortened, without ".tif". Nothing for a name that is no TIFF file.
std::optional<std::string> faxArgument(std::string_view fileName);

}  // namespace config
