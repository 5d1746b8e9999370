// Parsing and describing answer policies.
#include "sim/answer_policy.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "capiserver/capi_codes.h"

namespace sim {

using namespace capiserver;

namespace {

bool parseCause(const std::string& text, std::uint16_t& cause) {
    std::string_view digits = text;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        digits.remove_prefix(2);
    }
    unsigned value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc() || end != digits.data() + digits.size() || value > 0xFFFF) {
        return false;
    }
    cause = static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace

std::optional<AnswerPolicy> parseAnswerPolicy(std::string_view text) {
    std::istringstream words{std::string(text)};
    std::string kind;
    std::string argument;
    std::string extra;
    words >> kind >> argument >> extra;
    if (!extra.empty()) {
        return std::nullopt;
    }
    AnswerPolicy policy;
    if (kind == "answer") {
        double seconds = 0;
        if (!argument.empty()) {
            const auto [end, error] =
                std::from_chars(argument.data(), argument.data() + argument.size(), seconds);
            if (error != std::errc() || end != argument.data() + argument.size() || seconds < 0 ||
                seconds > 3600) {
                return std::nullopt;
            }
        }
        policy.answerAfterMilliseconds = static_cast<int>(seconds * 1000);
        return policy;
    }
    if (kind == "ring" && argument.empty()) {
        policy.kind = AnswerPolicy::Kind::Ring;
        return policy;
    }
    const struct {
        const char* name;
        AnswerPolicy::Kind kind;
        std::uint16_t cause;
    } kFailures[] = {
        {"busy", AnswerPolicy::Kind::Busy, reason::kUserBusy},
        {"unreachable", AnswerPolicy::Kind::Unreachable, reason::kNoChannel},
        {"reject", AnswerPolicy::Kind::Reject, reason::kCallRejected},
        {"refuse", AnswerPolicy::Kind::RefuseServices, reason::kFacilityNotSubscribed}};
    for (const auto& failure : kFailures) {
        if (kind == failure.name) {
            policy.kind = failure.kind;
            policy.cause = failure.cause;
            if (!argument.empty() && !parseCause(argument, policy.cause)) {
                return std::nullopt;
            }
            return policy;
        }
    }
    return std::nullopt;
}

std::string describeAnswerPolicy(const AnswerPolicy& policy) {
    char text[48];
    switch (policy.kind) {
        case AnswerPolicy::Kind::Answer:
            std::snprintf(text, sizeof text, "answer %.3g",
                          policy.answerAfterMilliseconds / 1000.0);
            return text;
        case AnswerPolicy::Kind::Ring:
            return "ring";
        case AnswerPolicy::Kind::Busy:
            std::snprintf(text, sizeof text, "busy %04X", policy.cause);
            break;
        case AnswerPolicy::Kind::Unreachable:
            std::snprintf(text, sizeof text, "unreachable %04X", policy.cause);
            break;
        case AnswerPolicy::Kind::Reject:
            std::snprintf(text, sizeof text, "reject %04X", policy.cause);
            break;
        case AnswerPolicy::Kind::RefuseServices:
            std::snprintf(text, sizeof text, "refuse %04X", policy.cause);
            break;
    }
    return text;
}

}  // namespace sim
