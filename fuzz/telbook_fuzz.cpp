// telbook.dat: every record of any file decoded, written back through a change of one
// record, and searched as the phone book does for an incoming number.
#include <filesystem>

#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_directory.h"
#include "names/phone_book.h"
#include "names/telbook_file.h"
#include "names/telbook_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzzing::bytesOf(data, size);
    for (std::size_t offset = 0; offset < bytes.size(); offset += names::kTelbookRecordSize) {
        const names::TelbookRecord record =
            names::decodeTelbookRecord(bytes.substr(offset, names::kTelbookRecordSize));
        const std::string encoded = names::encodeTelbookRecord(record);
        const names::TelbookRecord again = names::decodeTelbookRecord(encoded);
        if (encoded.size() != names::kTelbookRecordSize ||
            names::encodeTelbookRecord(again) != encoded) {
            __builtin_trap();  // a decoded record must encode to one stable record
        }
    }
    const std::string path = fuzzing::scratchFile("telbook.dat", bytes);
    names::PhoneBook phoneBook(path);
    phoneBook.reloadIfChanged();
    for (const char* number : {"0301234567", "1234567", "0", ""}) {
        phoneBook.search(number, names::DoubtfulMatches::Accepted, "0");
    }
    names::TelbookFile file(path);
    const std::vector<names::TelbookRecord> records = file.records();
    const names::TelbookChange change =
        file.update([](const names::TelbookRecord&) { return true; },
                    [](names::TelbookRecord& record) { record.pin = "1234"; });
    if (change == names::TelbookChange::Done &&
        (file.records().size() != records.size() || std::filesystem::file_size(path) != size)) {
        __builtin_trap();  // a change replaces one record and keeps everything else
    }
    return 0;
}
