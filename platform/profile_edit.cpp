// Line-based edits of INI text.
#include "profile_edit.h"

#include <vector>

#include "profile_syntax.h"
#include "text_file.h"

namespace platform {
namespace {

// The text as lines, remembering a byte-order mark so that it is written back.
struct ProfileText {
    explicit ProfileText(std::string_view text)
        : byteOrderMark(text.starts_with(kByteOrderMark)),
          lines(toStrings(splitLines(withoutByteOrderMark(text)))) {}

    static std::vector<std::string> toStrings(const std::vector<std::string_view>& views) {
        return {views.begin(), views.end()};
    }

    std::string joined() const {
        std::string text = byteOrderMark ? std::string(kByteOrderMark) : std::string();
        for (const std::string& line : lines) {
            text += line;
            text += "\r\n";
        }
        return text;
    }

    bool byteOrderMark;
    std::vector<std::string> lines;
};

// Calls visit(index, line, inWantedSection) for every line.
template <typename Visitor>
void forEachLine(const ProfileText& text, std::string_view section, Visitor visit) {
    bool inSection = false;
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        const ProfileLine line = classifyProfileLine(text.lines[i]);
        if (line.kind == ProfileLine::Kind::Section) {
            inSection = profileNameEquals(line.name, section);
        }
        visit(i, line, inSection);
    }
}

bool isEntry(const ProfileLine& line, std::string_view key) {
    return line.kind == ProfileLine::Kind::Entry && profileNameEquals(line.name, key);
}

}  // namespace

std::optional<std::string> withProfileValue(std::string_view original, std::string_view section,
                                            std::string_view key, std::string_view value) {
    ProfileText text(original);
    std::optional<std::size_t> existing;
    std::optional<std::size_t> insertAfter;  // last entry (or header) of the section's first block
    bool firstBlockDone = false;
    forEachLine(text, section, [&](std::size_t i, const ProfileLine& line, bool inSection) {
        if (line.kind == ProfileLine::Kind::Section && insertAfter && !inSection) {
            firstBlockDone = true;
        }
        if (!inSection) {
            return;
        }
        if (!existing && isEntry(line, key)) {
            existing = i;
        }
        if (!firstBlockDone && line.kind != ProfileLine::Kind::Other) {
            insertAfter = i;
        }
    });

    if (existing) {
        const ProfileLine line = classifyProfileLine(text.lines[*existing]);
        const std::string replacement = std::string(line.name) + "=" + std::string(value);
        if (text.lines[*existing] == replacement) {
            return std::nullopt;
        }
        text.lines[*existing] = replacement;
    } else if (insertAfter) {
        text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(*insertAfter + 1),
                          std::string(key) + "=" + std::string(value));
    } else {
        if (!text.lines.empty() && !text.lines.back().empty()) {
            text.lines.emplace_back();
        }
        text.lines.push_back("[" + std::string(section) + "]");
        text.lines.push_back(std::string(key) + "=" + std::string(value));
    }
    return text.joined();
}

std::optional<std::string> withoutProfileKey(std::string_view original, std::string_view section,
                                             std::string_view key) {
    ProfileText text(original);
    std::vector<bool> remove(text.lines.size(), false);
    bool changed = false;
    forEachLine(text, section, [&](std::size_t i, const ProfileLine& line, bool inSection) {
        if (inSection && isEntry(line, key)) {
            remove[i] = changed = true;
        }
    });
    if (!changed) {
        return std::nullopt;
    }
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        if (!remove[i]) {
            kept.push_back(std::move(text.lines[i]));
        }
    }
    text.lines = std::move(kept);
    return text.joined();
}

std::optional<std::string> withoutProfileSection(std::string_view original,
                                                 std::string_view section) {
    ProfileText text(original);
    std::vector<std::string> kept;
    bool changed = false;
    forEachLine(text, section, [&](std::size_t i, const ProfileLine&, bool inSection) {
        if (inSection) {
            changed = true;
        } else {
            kept.push_back(text.lines[i]);
        }
    });
    if (!changed) {
        return std::nullopt;
    }
    text.lines = std::move(kept);
    return text.joined();
}

}  // namespace platform
