// How the network answers a call the application places to a given number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

struct AnswerPolicy {
    // RefuseServices: the party answers at once, but the network refuses to join it with
    // another call (ECT, 3PTY, implicit transfer) or to park a call under its number.
    enum class Kind { Answer, Ring, Busy, Unreachable, Reject, RefuseServices };
    Kind kind = Kind::Answer;
    int answerAfterMilliseconds = 0;  // Answer
    std::uint16_t cause = 0;          // Busy, Unreachable, Reject: the DISCONNECT_IND reason;
                                      // RefuseServices: the reason of the service's indication
};

// Parses "answer [SECONDS]", "ring", "busy", "unreachable [CAUSE]", "reject [CAUSE]",
// "refuse [CAUSE]"; causes are hexadecimal CAPI reasons such as 34A2. nullopt when the
// text is not one of these.
std::optional<AnswerPolicy> parseAnswerPolicy(std::string_view text);

std::string describeAnswerPolicy(const AnswerPolicy& policy);

}  // namespace sim
