// The sections of a menu file, read and written through the profile functions, and the
// check of its content.
#include "menu_file.h"

#include <algorithm>

#include "platform/case_fold.h"
#include "platform/profile_syntax.h"
#include "platform/text_encoding.h"
#include "platform/text_file.h"

namespace menus {
namespace {

bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isKnownSection(std::string_view name) {
    for (const std::string_view known :
         {kBranchSection, kStartSection, kAccessSection, kMailFollowUpSection}) {
        if (platform::profileNameEquals(name, known)) {
            return true;
        }
    }
    return false;
}

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return platform::equalsIgnoringCase(n, name); });
}

// The checks of one line of the file, with the section it stands in.
class ProblemFinder {
public:
    explicit ProblemFinder(std::vector<std::string> nodes) : nodes_(std::move(nodes)) {}

    void line(std::string_view raw) {
        const platform::ProfileLine line = platform::classifyProfileLine(raw);
        switch (line.kind) {
            case platform::ProfileLine::Kind::Section:
                section_ = platform::decodeText(line.name);
                if (!isKnownSection(section_)) {
                    add("", '\0', "Unbekannter Abschnitt.");
                }
                break;
            case platform::ProfileLine::Kind::Entry:
                entry(platform::decodeText(line.name), platform::decodeText(line.value));
                break;
            case platform::ProfileLine::Kind::Other: {
                const std::size_t first = raw.find_first_not_of(" \t");
                if (first != std::string_view::npos && raw[first] != ';') {
                    add("", '\0', "Unverständliche Zeile \"" + platform::decodeText(raw) + "\".");
                }
                break;
            }
        }
    }

    std::vector<MenuProblem> found;

private:
    void add(std::string key, char branchKey, std::string text) {
        found.push_back({section_, std::move(key), branchKey, std::move(text)});
    }

    void entry(const std::string& key, const std::string& value) {
        if (section_.empty()) {
            add(key, '\0', "Eintrag vor dem ersten Abschnitt.");
        } else if (platform::profileNameEquals(section_, kBranchSection)) {
            branchEntry(key, value);
        } else if (platform::profileNameEquals(section_, kStartSection)) {
            if (!platform::profileNameEquals(key, kStartKey)) {
                add(key, '\0', "Unbekannter Schlüssel.");
            }
        } else if (platform::profileNameEquals(section_, kAccessSection)) {
            if (value != kVoiceMailLock && (!isDigits(value) || value.size() > kMaxLockDigits)) {
                add(key, '\0',
                    "Die Zugangssperre ist weder \"VoiceMail\" noch eine Zahl mit bis zu 9 "
                    "Ziffern.");
            }
        } else if (platform::profileNameEquals(section_, kMailFollowUpSection)) {
            if (!isDigits(key)) {
                add(key, '\0', "Der Schlüssel ist keine Voice-Mail-Nummer.");
            } else if (!contains(nodes_, value)) {
                add(key, '\0', "Der Knoten <" + value + "> ist nicht vorhanden.");
            }
        }
    }

    void branchEntry(const std::string& node, const std::string& value) {
        if (contains(branchNodes_, node)) {
            add(node, '\0', "Der Knoten ist mehrfach eingetragen.");
            return;
        }
        branchNodes_.push_back(node);
        for (const EntryProblem& problem : readEntryList(value).problems) {
            add(node, problem.key, problem.text);
        }
    }

    std::vector<std::string> nodes_;
    std::vector<std::string> branchNodes_;
    std::string section_;
};

}  // namespace

std::string MenuProblem::describe() const {
    std::string where = "[" + section + "]";
    if (!key.empty()) {
        where += " " + key;
    }
    if (branchKey != '\0') {
        where += std::string(", Taste ") + branchKey;
    }
    return where + ": " + text;
}

bool MenuFile::exists() const {
    return platform::readFileBytes(path()).has_value();
}

std::string MenuFile::startNode() const {
    return file_.readString(kStartSection, kStartKey, "");
}

bool MenuFile::setStartNode(std::string_view node) const {
    return file_.writeString(kStartSection, kStartKey, node);
}

std::vector<std::string> MenuFile::nodes() const {
    return file_.readKeys(kBranchSection);
}

std::optional<EntryList> MenuFile::entries(std::string_view node) const {
    const std::optional<std::string> value = file_.lookup(kBranchSection, node);
    if (!value) {
        return std::nullopt;
    }
    return readEntryList(platform::firstCharacters(*value, kEntryListBufferSize - 1)).list;
}

bool MenuFile::setEntries(std::string_view node, const EntryList& list) const {
    return file_.writeString(kBranchSection, node, entryListText(list));
}

bool MenuFile::removeNode(std::string_view node) const {
    return file_.deleteKey(kBranchSection, node);
}

std::string MenuFile::accessLock(std::string_view node) const {
    return file_.readString(kAccessSection, node, "");
}

bool MenuFile::setAccessLock(std::string_view node, std::string_view lock) const {
    return setOrRemove(kAccessSection, node, lock);
}

std::string MenuFile::mailFollowUp(std::string_view userNumber) const {
    return file_.readString(kMailFollowUpSection, userNumber, "");
}

bool MenuFile::setMailFollowUp(std::string_view userNumber, std::string_view node) const {
    return setOrRemove(kMailFollowUpSection, userNumber, node);
}

bool MenuFile::setOrRemove(std::string_view section, std::string_view key,
                           std::string_view value) const {
    return value.empty() ? file_.deleteKey(section, key) : file_.writeString(section, key, value);
}

bool MenuFile::hasCallPickup() const {
    for (const std::string& node : nodes()) {
        const std::string value = file_.readString(kBranchSection, node, "", kEntryListBufferSize);
        if (value.find(":@") != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::vector<MenuProblem> MenuFile::problems() const {
    const std::optional<std::string> text = platform::readFileBytes(path());
    if (!text) {
        return {{"", "", '\0', "Die Datei kann nicht gelesen werden."}};
    }
    const std::vector<std::string> nodeList = nodes();
    ProblemFinder finder(nodeList);
    for (const std::string_view line :
         platform::splitLines(platform::withoutByteOrderMark(*text))) {
        finder.line(line);
    }
    std::vector<MenuProblem> problems = std::move(finder.found);
    const std::string start = startNode();
    if (start.empty()) {
        problems.push_back(
            {std::string(kStartSection), "", '\0', "Es wurde noch kein Hauptknoten definiert."});
    } else if (!contains(nodeList, start)) {
        problems.push_back({std::string(kStartSection), "Start", '\0',
                            "Der Hauptknoten <" + start + "> ist nicht vorhanden."});
    }
    return problems;
}

}  // namespace menus
