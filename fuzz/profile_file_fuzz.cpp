// The profile (INI) file reader and the in-place rewrite, on any file content: every
// section's keys and values read as the programs read them (names in UTF-8), then values
// changed, added and removed; a value written must read back.
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_directory.h"
#include "platform/profile_file.h"
#include "platform/profile_syntax.h"
#include "platform/text_encoding.h"

namespace {

// Keeps the work per input small for long files.
constexpr std::size_t kMaximumSections = 8;
constexpr std::size_t kMaximumKeys = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzzing::bytesOf(data, size);
    const platform::ProfileFile file(fuzzing::scratchFile("fuzz.ini", text));
    std::vector<std::string> sections;
    for (const std::string_view line : fuzzing::linesOf(platform::withoutByteOrderMark(text))) {
        const platform::ProfileLine classified = platform::classifyProfileLine(line);
        if (classified.kind == platform::ProfileLine::Kind::Section &&
            sections.size() < kMaximumSections) {
            sections.push_back(platform::decodeText(classified.name));  // as programs name it
        }
    }
    for (const std::string& section : sections) {
        const std::vector<std::string> keys = file.readKeys(section);
        for (std::size_t i = 0; i < keys.size() && i < kMaximumKeys; ++i) {
            file.readString(section, keys[i], "default", 8);
            file.readInt(section, keys[i], -1);
            file.lookup(section, keys[i]);
        }
        file.readKeys(section, 16);
    }
    const std::string section = sections.empty() ? "Neu" : sections.front();
    const std::vector<std::string> keys = file.readKeys(section);
    const std::string key = keys.empty() ? "Schluessel" : keys.front();
    if (file.writeString(section, key, "Wert") && file.readString(section, key, "") != "Wert") {
        __builtin_trap();  // a successful write must be read back
    }
    [[maybe_unused]] const bool added = file.writeString("Neu", "Zusatz", "1");
    [[maybe_unused]] const bool deleted = file.deleteKey(section, key);
    [[maybe_unused]] const bool removed = file.deleteSection("Neu");
    return 0;
}
