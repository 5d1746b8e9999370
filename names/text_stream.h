// C streams on the system's text files, as the programs open their logs.
//
// A stream opened in text mode ('t' in the mode, as in "at") writes every line end as
// CR LF and reads CR LF as a single line end, which is how the system's text files are
// written. Names are found without regard to case; a file created under a name that exists
// in another case reuses that file. Files written through a stream get the archive
// attribute when the stream is closed.
#pragma once

#include <cstddef>
#include <cstdio>

namespace names {

// fopen with the system's file conventions; nullptr when the file cannot be opened.
// Modes: "r", "w", "a", each optionally with '+', 'b' or 't'; text is the default.
FILE* openTextStream(const char* path, const char* mode);

// Closes a stream from openTextStream; 0 on success, EOF on failure.
int closeTextStream(FILE* stream);

// Copies at most size − 1 bytes of source and always ends the copy with NUL; a UTF-8
// character is never cut in half. Returns target.
char* copyBounded(char* target, const char* source, std::size_t size);

}  // namespace names
