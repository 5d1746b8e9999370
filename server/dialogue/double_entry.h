// A number the caller types twice, each time ended by '#' or '*', so that a typing error
// cannot set it: the caller greeting's number, the fax polling number, the notification
// number. The first entry waits in confirmEntry while the second is typed into digits.
#pragma once

#include "server/channel/channel_record.h"

namespace server {

enum class DoubleEntryOutcome {
    Typing,     // a digit was added; the caller's prompt stops
    AskAgain,   // the first entry is complete: "again.pcm" asks for the second
    BothEmpty,  // '#' or '*' with nothing typed at all
    Mismatch,   // the second entry differs from the first
    Match,      // both agree; the number is in digits
};

// Does the key belong in a number typed twice that is dialled later: a keypad digit, or
// '#'/'*' that ends an entry? (A, B, C and D are no part of a telephone number.)
bool isNumberEntryKey(char digit);

// The effect of one key on the entry in `record`'s digits and confirmEntry.
DoubleEntryOutcome typeTwice(ChannelRecord& record, char digit);

}  // namespace server
