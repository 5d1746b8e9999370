// A job list shared with running programs: lines of comma-separated fields, CR LF ends.
//
// The voice server rewrites call.job in place while the names library adds lines to it, and
// the library works off its own job files while new jobs arrive. Every change therefore
// goes through the platform's locked whole-file rewrite: it works on the file's current
// content, so a line added by one program is never lost by another program's rewrite.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace names {

class JobFile {
public:
    explicit JobFile(std::string path);

    const std::string& path() const { return path_; }

    // The lines without their ends; empty when the file is missing.
    std::vector<std::string> lines() const;

    // Adds a line at the end (a line break in the text becomes a blank).
    [[nodiscard]] bool append(std::string_view line);

    // Lets `edit` change the current lines; true from `edit` means write them back. Every
    // line stays where it is unless the edit moves it, because the voice server addresses
    // call.job lines by number. A missing file counts as empty and is created only when the
    // edit writes lines. A file is never deleted here: another program may be about to add
    // a line to it.
    [[nodiscard]] bool edit(const std::function<bool(std::vector<std::string>& lines)>& edit);

    // Deletes the file when none of its lines is an active job (a first field that is a
    // number other than 0), under the lock of every rewrite, so that a line added at the
    // same moment is never deleted with it.
    [[nodiscard]] bool removeWhenFinished();

private:
    std::string path_;
};

// The comma-separated fields of a line; with `maximumFields` the last field keeps the
// rest of the line, commas included.
std::vector<std::string> splitFields(std::string_view line, std::size_t maximumFields = 0);

// A text made safe as one field of a job line: line breaks and commas become blanks.
std::string fieldText(std::string_view text);

}  // namespace names
