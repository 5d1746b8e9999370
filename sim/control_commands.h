// The one-line control commands of the simulated exchange, for people and scripts:
//
//   call FROM TO [CIP] [controller=N] [type=0xNN] [presentation=0xNN] [hangup-after=S]
//                                       places an incoming call, answers its number
//   play CALL FILE                      the party plays a PCM or WAV file
//   tone CALL HZ MS [DBM0]              the party plays a sine tone
//   dtmf CALL DIGITS [inband|controller] [tone=MS] [gap=MS] [level=DBM0]
//   hangup CALL [CAUSE] [after-audio]   the party hangs up (CAUSE hexadecimal, 3490)
//   answer-policy NUMBER answer [S] | ring | busy [CAUSE] | unreachable [CAUSE] | reject [CAUSE]
//   answer-policy default ...           the policy for numbers without one
//   state CALL                          the call's state (offered, alerting, dialling,
//                                       connecting, active, held, disconnecting, cleared)
//   status                              applications, listening controllers and every call
//   help                                this list
//
// Words are separated by blanks. A word in double quotes may be empty or hold blanks
// (call "" 4711 is a call without a calling number); inside quotes a backslash keeps the
// next character as it is. Answers are text lines; errors begin with "Fehler: ".
#pragma once

#include <string>
#include <string_view>

#include "sim/exchange.h"

namespace sim {

std::string runControlCommand(Exchange& exchange, std::string_view line);

// The command list that "help" answers.
inline constexpr std::string_view kControlCommandHelp =
    "call FROM TO [CIP] [controller=N] [type=0xNN] [presentation=0xNN] [hangup-after=S]\n"
    "play CALL FILE\n"
    "tone CALL HZ MS [DBM0]\n"
    "dtmf CALL DIGITS [inband|controller] [tone=MS] [gap=MS] [level=DBM0]\n"
    "hangup CALL [CAUSE] [after-audio]\n"
    "answer-policy NUMBER|default answer [S]|ring|busy [CAUSE]|unreachable [CAUSE]|reject [CAUSE]\n"
    "state CALL\n"
    "status\n";

// One argument as a word of a command line: quoted when it is empty or holds blanks, quotes
// or backslashes, so that the exchange reads back exactly the argument.
std::string quoteControlWord(std::string_view argument);

inline constexpr std::string_view kErrorPrefix = "Fehler: ";

}  // namespace sim
