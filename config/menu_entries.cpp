// Reading a node's entry list.
#include "menu_entries.h"

namespace config {
namespace {

MenuLink linkFrom(std::string_view text) {
    static constexpr std::string_view kMarkers = "*#>@~&</";
    static constexpr MenuLinkKind kKinds[] = {
        MenuLinkKind::FaxPolling,     MenuLinkKind::Board,    MenuLinkKind::VoiceMail,
        MenuLinkKind::CallPickup,     MenuLinkKind::External, MenuLinkKind::Connect,
        MenuLinkKind::RoomMonitoring, MenuLinkKind::PrizeDraw};
    const std::size_t marker = text.empty() ? std::string_view::npos : kMarkers.find(text.front());
    if (marker == std::string_view::npos) {
        return {MenuLinkKind::Announcement, std::string(text)};
    }
    return {kKinds[marker], std::string(text.substr(1))};
}

}  // namespace

NodeLinks parseNodeEntries(std::string_view value) {
    NodeLinks links;
    std::size_t start = 0;
    while (start < value.size()) {
        std::size_t end = value.find(',', start);
        if (end == std::string_view::npos) {
            end = value.size();
        }
        const std::string_view entry = value.substr(start, end - start);
        if (entry.size() >= 2 && entry[0] >= '0' && entry[0] <= '9' && entry[1] == ':') {
            std::optional<MenuLink>& slot = links[static_cast<std::size_t>(entry[0] - '0')];
            if (!slot) {
                slot = linkFrom(entry.substr(2));
            }
        }
        start = end + 1;
    }
    return links;
}

}  // namespace config
