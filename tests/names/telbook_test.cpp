// telbook.dat: the record layout, damaged records and files, and record-wise changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "names/telbook_file.h"
#include "names/telbook_record.h"
#include "tests/names/names_fixture.h"
#include "tests/support/case_name.h"

namespace {

using names::decodeTelbookRecord;
using names::encodeTelbookRecord;
using names::NotificationKind;
using names::TelbookChange;
using names::TelbookFile;
using names::TelbookRecord;

// Every field is filled, with separators in the numbers and a two-byte ü in the name, so both the
// layout and the filtering get checked.
TelbookRecord fullRecord() {
    TelbookRecord record;
    record.name = "Müller, Hans";
    record.telephone = "030 / 123-456";
    record.secondTelephone = "0171 9876543";
    record.userNumber = "00042";
    record.pin = "12345678";
    record.notificationNumber = "(0171) 555";
    record.notificationKind = NotificationKind::Call;
    record.notificationsOff = true;
    record.timeProfileShortcut = "875";
    return record;
}

// In the 128-byte record, the name starts at 0 and the telephone at 30, stored as digits only. The
// user number is at 63 (5 bytes), the PIN at 68 (8 bytes), the notification kind at 100 (Call is
// 2), the notifications-off flag at 101 and the shortcut at 102. "Müller, Hans" is 13 bytes in
// UTF-8, so byte 13 is its terminator.
TEST(TelbookRecordTest, SharedFieldsLieWhereOtherProgramsReadThem) {
    const std::string bytes = encodeTelbookRecord(fullRecord());
    ASSERT_EQ(bytes.size(), 128u);
    EXPECT_EQ(bytes.substr(0, 13), "Müller, Hans");
    EXPECT_EQ(bytes[13], '\0');
    EXPECT_EQ(bytes.substr(63, 5), "00042");
    EXPECT_EQ(bytes.substr(68, 8), "12345678");
    EXPECT_EQ(bytes.substr(30, 9), "030123456");
    EXPECT_EQ(bytes[100], 2);
    EXPECT_EQ(bytes[101], 1);
    EXPECT_EQ(bytes.substr(102, 3), "875");
}

// Decoding gives back every field, except that the three numbers come back without blanks,
// slashes, dashes or brackets.
TEST(TelbookRecordTest, RoundTripKeepsEveryFieldWithNumbersFiltered) {
    const TelbookRecord decoded = decodeTelbookRecord(encodeTelbookRecord(fullRecord()));
    TelbookRecord expected = fullRecord();
    expected.telephone = "030123456";
    expected.secondTelephone = "01719876543";
    expected.notificationNumber = "0171555";
    EXPECT_EQ(decoded, expected);
}

// Bytes 28 and 29 stay NUL. The two-byte Ä does not fit before offset 30 together with a
// terminator, so it and the Ö after it are dropped whole rather than split.
TEST(TelbookRecordTest, LongNameIsCutWithoutSplittingACharacter) {
    TelbookRecord record;
    record.name = std::string(28, 'a') + "ÄÖ";  // 28 + 2 + 2 bytes
    const std::string bytes = encodeTelbookRecord(record);
    EXPECT_EQ(bytes.substr(0, 30), std::string(28, 'a') + std::string(2, '\0'));
    EXPECT_EQ(decodeTelbookRecord(bytes).name, std::string(28, 'a'));
}

// The bytes to write over a valid record at offset, and the record that decoding must then yield.
struct DamageCase {
    const char* name;
    std::size_t offset;
    std::string bytes;
    TelbookRecord expected;
};

// The base record is Otto with user number 12345 and PIN 4711, with change applied to it. The
// damage test encodes the unchanged base and overwrites part of it.
TelbookRecord expectedWith(void (*change)(TelbookRecord&)) {
    TelbookRecord record;
    record.name = "Otto";
    record.userNumber = "12345";
    record.pin = "4711";
    change(record);
    return record;
}

// A user number or PIN that is not all digits, or is too short, is cleared. Control bytes in the
// name become '?', and a lone Windows-1252 byte is read as that character. An unknown kind decodes
// like the base record. Non-digits are dropped from a number, so "0\xFF30-x1" leaves 0301.
const DamageCase kDamageCases[] = {
    {"letters_in_user_number", 63, "12a45",
     expectedWith([](TelbookRecord& r) { r.userNumber.clear(); })},
    {"short_user_number", 63, std::string("123\0\0", 5),
     expectedWith([](TelbookRecord& r) { r.userNumber.clear(); })},
    {"letters_in_pin", 68, "47x1", expectedWith([](TelbookRecord& r) { r.pin.clear(); })},
    {"control_bytes_in_name", 0, "O\x01t\x1Fo",
     expectedWith([](TelbookRecord& r) { r.name = "O?t?o"; })},
    {"windows_1252_name", 0,
     "M\xFC"
     "ller",
     expectedWith([](TelbookRecord& r) { r.name = "Müller"; })},
    {"unknown_kind", 100, "\x07", expectedWith([](TelbookRecord&) {})},
    {"garbage_in_number", 30,
     "0\xFF"
     "30-x1",
     expectedWith([](TelbookRecord& r) { r.telephone = "0301"; })},
};

class TelbookDamageTest : public testing::TestWithParam<DamageCase> {};

TEST_P(TelbookDamageTest, DecodesToADefinedHarmlessRecord) {
    std::string bytes = encodeTelbookRecord(expectedWith([](TelbookRecord&) {}));
    // The replacement covers exactly as many bytes as the case brings, so the record stays 128
    // bytes long.
    bytes.replace(GetParam().offset, GetParam().bytes.size(), GetParam().bytes);
    EXPECT_EQ(decodeTelbookRecord(bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Damaged, TelbookDamageTest, testing::ValuesIn(kDamageCases),
                         testing_support::caseName<DamageCase>);

class TelbookFileTest : public names_testing::NamesTest {
protected:
    // Members are built after the fixture base, so directory already exists when the file path is
    // taken.
    TelbookFile file{directory.file("telbook.dat")};
};

// A missing file reads as an empty list rather than as a failure, and a failed update writes
// nothing.
TEST_F(TelbookFileTest, MissingFileHasNoRecordsAndNoUpdate) {
    EXPECT_TRUE(file.records().empty());
    EXPECT_EQ(file.readRecords(), std::vector<TelbookRecord>{});
    EXPECT_EQ(file.update(names::withUserNumber("00001"), [](TelbookRecord&) {}),
              TelbookChange::NotFound);
    EXPECT_EQ(directory.read("telbook.dat"), "");
}

// A directory at the path cannot be read as a file. readRecords reports nullopt, which tells this
// apart from the valid empty result of a missing file, while records() still gives an empty list.
TEST_F(TelbookFileTest, FileThatCannotBeReadIsNotAnEmptyOne) {
    ASSERT_TRUE(std::filesystem::create_directory(directory.file("telbook.dat")));
    EXPECT_EQ(file.readRecords(), std::nullopt);
    EXPECT_TRUE(file.records().empty());
}

// Layout: 128 bytes of 0xEE, then Anna, then 128 more bytes of 0xEE, then a 14-byte partial
// record. The update rewrites only Anna's slot at 128. The added record goes into slot 384, ahead
// of the partial tail, which moves to 512. Both garbage slots stay byte for byte.
TEST_F(TelbookFileTest, ChangingOneRecordLeavesDamagedNeighboursByteForByte) {
    std::string garbage(128, '\xEE');
    const std::string tail = "partial record";
    directory.write("telbook.dat",
                    garbage + encodeTelbookRecord(user("Anna", "00001", "1111")) + garbage + tail);

    ASSERT_EQ(file.update(names::withUserNumber("00001"),
                          [](TelbookRecord& record) { record.pin = "2222"; }),
              TelbookChange::Done);
    ASSERT_EQ(file.add(user("Bert", "00002", "3333"), names::withUserNumber("00002")),
              TelbookChange::Done);

    const std::string bytes = directory.read("telbook.dat");
    ASSERT_EQ(bytes.size(), 4 * 128 + tail.size());
    EXPECT_EQ(bytes.substr(0, 128), garbage);
    EXPECT_EQ(bytes.substr(256, 128), garbage);
    EXPECT_EQ(bytes.substr(4 * 128), tail);
    EXPECT_EQ(decodeTelbookRecord(bytes.substr(128, 128)).pin, "2222");
    EXPECT_EQ(decodeTelbookRecord(bytes.substr(384, 128)).name, "Bert");
}

// The file holds 128 + 70 bytes. The 70-byte remainder is no whole record and is skipped.
TEST_F(TelbookFileTest, TruncatedFileReadsItsWholeRecordsOnly) {
    const std::string anna = encodeTelbookRecord(user("Anna", "00001", "1111"));
    directory.write("telbook.dat", anna + anna.substr(0, 70));
    ASSERT_EQ(file.records().size(), 1u);
    EXPECT_EQ(file.records()[0].name, "Anna");
}

// add refuses with Duplicate when the predicate already matches a record, and the file keeps every
// byte.
TEST_F(TelbookFileTest, DuplicateIsRefusedAndFileUnchanged) {
    writeRecords({user("Anna", "00001", "1111")});
    const std::string before = directory.read("telbook.dat");
    EXPECT_EQ(file.add(user("Other", "00001", "9"), names::withUserNumber("00001")),
              TelbookChange::Duplicate);
    EXPECT_EQ(directory.read("telbook.dat"), before);
}

// Removal keeps the order of the remaining records.
TEST_F(TelbookFileTest, RemoveTakesOutOnlyThatRecord) {
    writeRecords(
        {user("Anna", "00001", "1"), user("Bert", "00002", "2"), user("Cleo", "00003", "3")});
    ASSERT_EQ(file.remove(names::withUserNumber("00002")), TelbookChange::Done);
    const std::vector<TelbookRecord> left = file.records();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].name, "Anna");
    EXPECT_EQ(left[1].name, "Cleo");
}

// replace takes a predicate for the record to change, the new record and a conflict predicate. The
// record being replaced does not count as a conflict.
TEST_F(TelbookFileTest, ReplaceChangesTheOriginalUnlessAnotherRecordConflicts) {
    const TelbookRecord anna = entry("Anna", "0301");
    const TelbookRecord bert = entry("Bert", "0302");
    writeRecords({anna, bert});
    const auto hasNumber = [](std::string number) { return names::withTelephone(number); };
    // This matches only a record equal to the captured copy, so it stops matching once that record
    // has been rewritten.
    const auto isRecord = [](TelbookRecord record) {
        return [record](const TelbookRecord& other) { return other == record; };
    };

    TelbookRecord renamed = bert;
    renamed.name = "Bernd";
    // Bert's own number is no conflict for Bert.
    ASSERT_EQ(file.replace(isRecord(bert), renamed, hasNumber("0302")), TelbookChange::Done);
    EXPECT_EQ(file.records(), (std::vector<TelbookRecord>{anna, renamed}));

    const std::string before = directory.read("telbook.dat");
    TelbookRecord taken = renamed;
    taken.telephone = "0301";
    // 0301 belongs to Anna, so the change is refused as a conflict.
    EXPECT_EQ(file.replace(isRecord(renamed), taken, hasNumber("0301")), TelbookChange::Duplicate);
    EXPECT_EQ(file.replace(isRecord(bert), renamed, hasNumber("0399")), TelbookChange::NotFound)
        << "the record as it was read has been changed meanwhile";
    // Neither of the refused calls touched the file.
    EXPECT_EQ(directory.read("telbook.dat"), before);
}

}  // namespace
