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
// Answers are text lines; errors begin with "Fehler: ".
#pragma once

#include <string>
#include <string_view>

#include "sim/exchange.h"

namespace sim {

std::string runControlCommand(Exchange& exchange, std::string_view line);

inline constexpr std::string_view kErrorPrefix = "Fehler: ";

}  // namespace sim
