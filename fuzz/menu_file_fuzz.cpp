// Information menu files: any file read as the server walks it and the configuration
// program checks it, every node's entry list parsed and written back.
#include "common/menus/menu_file.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_directory.h"

namespace {

constexpr std::size_t kMaximumNodes = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const menus::MenuFile menu(fuzzing::scratchFile("fuzz.mnu", fuzzing::bytesOf(data, size)));
    menu.startNode();
    menu.hasCallPickup();
    for (const menus::MenuProblem& problem : menu.problems()) {
        problem.describe();
    }
    const std::vector<std::string> nodes = menu.nodes();
    for (std::size_t i = 0; i < nodes.size() && i < kMaximumNodes; ++i) {
        menu.accessLock(nodes[i]);
        menu.mailFollowUp(nodes[i]);
        const std::optional<menus::EntryList> entries = menu.entries(nodes[i]);
        if (!entries) {
            continue;
        }
        for (char key = '0'; key <= '9'; ++key) {
            if (const menus::Branch* branch = entries->branchFor(key)) {
                branch->text();
            }
        }
        const std::string text = menus::entryListText(*entries);
        if (menus::readEntryList(text).list != *entries) {
            __builtin_trap();  // a list written as text reads back the same
        }
    }
    if (!nodes.empty()) {
        const std::optional<menus::EntryList> entries = menu.entries(nodes.front());
        [[maybe_unused]] const bool written = entries && menu.setEntries(nodes.front(), *entries);
    }
    return 0;
}
