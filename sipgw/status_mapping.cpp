// Translation between SIP status codes and ISDN causes, after the usual interworking table
// of SIP and ISUP: the caller and the application hear the same reason for a failure.
#include <iterator>

#include "sipgw/sip_calls.h"

namespace sipgw {

namespace {

constexpr std::uint16_t kCauseReason = 0x3480;  // 0x34 and the cause's extension bit

struct StatusCause {
    std::uint16_t status;
    std::uint8_t cause;
};

constexpr StatusCause kCauses[] = {
    {0, 16},     // BYE: normal call clearing
    {403, 21},   // call rejected
    {404, 1},    // unallocated number
    {408, 102},  // recovery on timer expiry
    {410, 22},   // number changed
    {480, 18},   // no user responding
    {484, 28},   // invalid number format
    {486, 17},   // user busy
    {487, 16},   // the caller gave up
    {488, 88},   // incompatible destination
    {500, 41},   // temporary failure
    {502, 27},   // destination out of order
    {503, 34},   // no circuit available
    {600, 17},   // busy everywhere
    {603, 21},   // decline
    {604, 1},    // does not exist anywhere
    {606, 88},   // not acceptable
};
constexpr std::uint8_t kUnspecifiedCause = 31;

}  // namespace

std::uint16_t reasonOfSipStatus(std::uint16_t sipStatus) {
    for (const StatusCause& entry : kCauses) {
        if (entry.status == sipStatus) {
            return kCauseReason | entry.cause;
        }
    }
    return kCauseReason | kUnspecifiedCause;
}

std::uint16_t sipStatusOfReject(std::uint16_t reject) {
    // CAPI 2.0 reject values: 1 ignore, 2 normal clearing, 3 user busy, 4 circuit not
    // available, 5 facility rejected, 6 channel unacceptable, 7 incompatible destination,
    // 8 destination out of order.
    constexpr std::uint16_t kStatuses[] = {480, 480, 603, 486, 503, 403, 503, 488, 502};
    return reject < std::size(kStatuses) ? kStatuses[reject] : 603;
}

}  // namespace sipgw
