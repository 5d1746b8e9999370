// An information menu file (program directory + menu name + ".mnu"), an INI file shared by
// the voice server, which walks the menu during a call, and the configuration program,
// which edits it:
//
//   [Verzweigung]        node name = the node's entry list (menu_entry_list.h)
//   [Start]              Start = the main node, where every caller enters
//   [Zugangssperre]      node name = "VoiceMail" (voice-mail login) or a number of up to
//                        9 digits the caller must type; no key: free access
//   [Folgeaktion Mail]   user number = the node to go to after a message for that user
//
// Names compare without regard to case. Every read goes to the file and every write is on
// disk when it returns (the profile functions); a write leaves every line it does not
// change as it was, and a value written as it was read leaves the file unchanged, byte for
// byte. Nothing here fails on a malformed file: problems() names what is wrong, with the
// node and key it stands at.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/menus/menu_entry_list.h"
#include "platform/profile_file.h"

namespace menus {

inline constexpr std::string_view kBranchSection = "Verzweigung";
inline constexpr std::string_view kStartSection = "Start";
inline constexpr std::string_view kStartKey = "start";  // read as "Start", any case
inline constexpr std::string_view kAccessSection = "Zugangssperre";
inline constexpr std::string_view kMailFollowUpSection = "Folgeaktion Mail";
inline constexpr std::string_view kVoiceMailLock = "VoiceMail";
inline constexpr std::size_t kMaxLockDigits = 9;
// What the server reads of an entry list: up to 2599 characters.
inline constexpr std::size_t kEntryListBufferSize = 2600;

// Something in a menu file that cannot be taken as it stands.
struct MenuProblem {
    std::string section;
    std::string key;        // the node or user number, empty for the section itself
    char branchKey = '\0';  // the node's key ('0' to '9') the problem stands at, or none
    std::string text;       // German

    // "[Verzweigung] haupt, Taste 3: Die Taste ist mehrfach belegt."
    std::string describe() const;
};

class MenuFile {
public:
    explicit MenuFile(std::string path) : file_(std::move(path)) {}

    const std::string& path() const { return file_.path(); }
    bool exists() const;

    // The main node; empty when there is none.
    std::string startNode() const;
    [[nodiscard]] bool setStartNode(std::string_view node) const;

    // The nodes in file order, each once.
    std::vector<std::string> nodes() const;
    // The node's entry list as far as it can be read; nothing when the node has no key.
    std::optional<EntryList> entries(std::string_view node) const;
    [[nodiscard]] bool setEntries(std::string_view node, const EntryList& list) const;
    [[nodiscard]] bool removeNode(std::string_view node) const;

    // "VoiceMail", the number the caller must type, or empty for free access.
    std::string accessLock(std::string_view node) const;
    // An empty lock removes the key.
    [[nodiscard]] bool setAccessLock(std::string_view node, std::string_view lock) const;

    // The node after a message for the user, or empty: the caller hears the previous
    // announcement again.
    std::string mailFollowUp(std::string_view userNumber) const;
    // An empty node removes the key.
    [[nodiscard]] bool setMailFollowUp(std::string_view userNumber, std::string_view node) const;

    // Does an entry list hold a call pickup point? The voice server then takes one caller
    // per own number.
    bool hasCallPickup() const;

    // Everything in the file that cannot be taken as it stands, in file order.
    std::vector<MenuProblem> problems() const;

private:
    [[nodiscard]] bool setOrRemove(std::string_view section, std::string_view key,
                                   std::string_view value) const;

    platform::ProfileFile file_;
};

}  // namespace menus
