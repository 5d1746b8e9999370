// The link slots of a menu node, their captions and the fax-polling argument.
#include "config/menu_links.h"

#include "platform/case_fold.h"

namespace config {

MenuLinkSlots slotsOf(const menus::EntryList& list) {
    MenuLinkSlots slots;
    for (const menus::Branch& branch : list.branches) {
        std::optional<menus::Branch>& slot = slots[static_cast<std::size_t>(branch.key - '0')];
        if (!slot) {
            slot = branch;
        }
    }
    return slots;
}

bool hasKeyLinks(const MenuLinkSlots& slots) {
    for (std::size_t key = 1; key < slots.size(); ++key) {
        if (slots[key]) {
            return true;
        }
    }
    return false;
}

menus::EntryList entryListOf(const MenuLinkSlots& slots, bool keyMode) {
    menus::EntryList list;
    const std::size_t first = keyMode ? 1 : 0;
    const std::size_t last = keyMode ? slots.size() : 1;
    for (std::size_t key = first; key < last; ++key) {
        if (slots[key]) {
            list.branches.push_back(*slots[key]);
        }
    }
    return list;
}

std::string displayName(std::string_view name) {
    const std::string lower = platform::foldCase(name);
    // The first letter may take more than one byte of UTF-8 ("Ä").
    std::size_t firstLength = lower.empty() ? 0 : 1;
    while (firstLength < lower.size() &&
           (static_cast<unsigned char>(lower[firstLength]) & 0xC0) == 0x80) {
        ++firstLength;
    }
    return platform::upperCase(std::string_view(lower).substr(0, firstLength)) +
           lower.substr(firstLength);
}

std::string linkCaption(const std::optional<menus::Branch>& link, bool followUp,
                        const CaptionNames& names) {
    if (!link) {
        return followUp ? "Rücksprung" : "";
    }
    const std::string& argument = link->argument;
    switch (link->kind) {
        case menus::BranchKind::Node:
            return "PCM: " + argument;
        case menus::BranchKind::FaxDocument:
            return "Fax: " + argument;
        case menus::BranchKind::MessageForUser:
            return "Mail: " + names.user(argument).substr(0, 30);
        case menus::BranchKind::Connect:
            return "Vermitteln: " + argument;
        case menus::BranchKind::Board:
            return "Brett: " + names.board(argument);
        case menus::BranchKind::CallPickup:
            return "GÜ: " + argument;
        case menus::BranchKind::External:
            return "Extern: " + argument;
        case menus::BranchKind::RoomMonitoring:
            return names.soundInput(argument);
        case menus::BranchKind::PrizeDraw:
            return "Verlosung: " + argument + "\\*.pcm";
    }
    return "";
}

std::optional<std::string> faxArgument(std::string_view fileName) {
    std::string argument = platform::foldCase(fileName);
    constexpr std::string_view kFirstPage = "01.tif";
    constexpr std::string_view kTiff = ".tif";
    if (argument.ends_with(kFirstPage)) {
        argument.resize(argument.size() - kFirstPage.size());
    } else if (argument.ends_with(kTiff)) {
        argument.resize(argument.size() - kTiff.size());
    } else {
        return std::nullopt;
    }
    return argument;
}

}  // namespace config
