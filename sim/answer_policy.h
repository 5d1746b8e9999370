// How the network answers a call the application places to a given number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

struct AnswerPolicy {
    enum class Kind { Answer, Ring, Busy, Unreachable, Reject };
    Kind kind = Kind::Answer;
    int answerAfterMilliseconds = 0;  // Answer
    std::uint16_t cause = 0;          // Busy, Unreachable, Reject: the DISCONNECT_IND reason
};

// Parses "answer [SECONDS]", "ring", "busy", "unreachable [CAUSE]", "reject [CAUSE]";
// causes are hexadecimal CAPI reasons such as 34A2. nullopt when the text is not one of these.
std::optional<AnswerPolicy> parseAnswerPolicy(std::string_view text);

std::string describeAnswerPolicy(const AnswerPolicy& policy);

}  // namespace sim
