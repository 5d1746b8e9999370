// Reading a log as it grows: any file read in two steps, the first part and then what was
// appended, must give the lines of reading it whole.
#include <fstream>

#include "common/logs/growing_log_reader.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view bytes = fuzzing::bytesOf(data + 1, size - 1);
    const std::size_t split = data[0] % (bytes.size() + 1);
    const std::string path = fuzzing::scratchFile("grow.log", bytes.substr(0, split));
    logs::GrowingLogReader growing(path);
    growing.reload();
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes.substr(split);
    growing.poll();
    logs::GrowingLogReader whole(path);
    whole.reload();
    if (growing.lines() != whole.lines()) {
        __builtin_trap();  // appended lines are read as a whole read takes them
    }
    return 0;
}
