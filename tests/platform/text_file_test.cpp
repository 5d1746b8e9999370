// Record appends with CR LF, whole-file reads and line splitting.
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>

#include "platform/file_attributes.h"
#include "tests/support/temporary_directory.h"

namespace {

using platform::WriteResult;
using testing_support::TemporaryDirectory;

// While it lives, no file of the process may grow beyond `bytes`: a write that crosses
// the limit is cut short and the next one fails, as on a disk that has just filled up.
class FileSizeLimit {
public:
    // Only the soft limit changes and the hard limit stays, so the destructor can restore it
    // without privileges. Ignoring SIGXFSZ turns a write beyond the limit into an EFBIG failure
    // instead of ending the process. The previous handler is kept so that it can be put back.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    sighandler_t previousHandler_ = SIG_DFL;
};

// Each bare \n becomes \r\n, while an existing \r\n stays as it is rather than turning into
// \r\r\n.
TEST(AppendTextRecord, WritesCrLfCreatesFileAndSetsArchive) {
    TemporaryDirectory directory;
    const std::string path = directory.file("phone.log");
    ASSERT_EQ(platform::appendTextRecord(path, "07.03.1999,18:04:09,123,456,1\n"),
              WriteResult::Written);
    ASSERT_EQ(platform::appendTextRecord(path, "a\nb\r\n"), WriteResult::Written);
    EXPECT_EQ(directory.read("phone.log"), "07.03.1999,18:04:09,123,456,1\r\na\r\nb\r\n");
    EXPECT_TRUE(platform::hasArchiveAttribute(path));
}

// The file is found regardless of case, so the existing PHONE.LOG is appended to instead of a
// second phone.log being created.
TEST(AppendTextRecord, ReusesNameInOtherCase) {
    TemporaryDirectory directory;
    directory.write("PHONE.LOG", "old\r\n");
    ASSERT_EQ(platform::appendTextRecord(directory.file("phone.log"), "new\n"),
              WriteResult::Written);
    EXPECT_EQ(directory.read("PHONE.LOG"), "old\r\nnew\r\n");
}

// The missing directory makes opening fail, which is reported as CannotOpen, distinct from Failed.
TEST(AppendTextRecord, UnopenableFileIsReported) {
    TemporaryDirectory directory;
    EXPECT_EQ(platform::appendTextRecord(directory.file("absent/phone.log"), "x\n"),
              WriteResult::CannotOpen);
}

// "first\r\n" is 7 bytes. The next record is 24 characters plus \r\n, 26 bytes, of which only 5
// fit under the 12-byte limit. The write is therefore cut short and reported as Failed, and the
// file must return to its 7 bytes. The third record, written after the limit is lifted, must
// follow directly after "first\r\n".
TEST(AppendTextRecord, RecordCutShortIsTakenBackWhole) {
    TemporaryDirectory directory;
    const std::string path = directory.file("phone.log");
    ASSERT_EQ(platform::appendTextRecord(path, "first\n"), WriteResult::Written);  // 7 bytes
    {
        const FileSizeLimit limit(12);  // five bytes of the next record fit, the rest not
        EXPECT_EQ(platform::appendTextRecord(path, "07.03.1999,18:04:09,4711\n"),
                  WriteResult::Failed);
        EXPECT_EQ(directory.read("phone.log"), "first\r\n");
    }
    ASSERT_EQ(platform::appendTextRecord(path, "third\n"), WriteResult::Written);
    EXPECT_EQ(directory.read("phone.log"), "first\r\nthird\r\n");
}

// EFBIG, the error the size-limit test provokes, counts as Failed rather than DiskFull.
TEST(WriteFailure, NoRoomAndNoQuotaMeanAFullDisk) {
    EXPECT_EQ(platform::writeFailure(ENOSPC), WriteResult::DiskFull);
    EXPECT_EQ(platform::writeFailure(EDQUOT), WriteResult::DiskFull);
    EXPECT_EQ(platform::writeFailure(EIO), WriteResult::Failed);
    EXPECT_EQ(platform::writeFailure(EFBIG), WriteResult::Failed);
}

// The exact name is read if present; otherwise a case-insensitive match is used. The length-3
// constructor keeps the embedded NUL, so the bytes must come back unchanged and not be cut at it.
TEST(ReadFileBytes, ExactOrWithoutCaseOrNothing) {
    TemporaryDirectory directory;
    directory.write("Telvanta.LOG", std::string("a\0b", 3));
    EXPECT_EQ(platform::readFileBytes(directory.file("telvanta.log")), std::string("a\0b", 3));
    EXPECT_FALSE(platform::readFileBytes(directory.file("absent.log")).has_value());
}

// A final line break does not produce an empty last line, but an empty line between two breaks is
// kept. A lone \r is not a separator and stays inside the line.
TEST(SplitLines, AcceptsCrLfAndLf) {
    using Lines = std::vector<std::string_view>;
    EXPECT_EQ(platform::splitLines("a\r\nb\nc"), (Lines{"a", "b", "c"}));
    EXPECT_EQ(platform::splitLines("a\r\n\r\n"), (Lines{"a", ""}));
    EXPECT_EQ(platform::splitLines(""), Lines{});
    EXPECT_EQ(platform::splitLines("x\ry\n"), Lines{"x\ry"});
}

}  // namespace
