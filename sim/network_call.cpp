// Names of call states for status texts.
#include "sim/network_call.h"

namespace sim {

// Each CallState enumerator has its own case, so only a value outside the enumeration reaches the
// fallback below.
const char* callStateName(CallState state) {
    switch (state) {
        case CallState::Offered:
            return "offered";
        case CallState::Alerting:
            return "alerting";
        case CallState::Dialling:
            return "dialling";
        case CallState::Connecting:
            return "connecting";
        case CallState::Active:
            return "active";
        case CallState::Held:
            return "held";
        case CallState::Disconnecting:
            return "disconnecting";
        case CallState::Cleared:
            return "cleared";
    }
    // This is reached only for a value that matches no enumerator, for example one cast from an
    // integer.
    return "?";
}

// This maps the B3 connection states in the same way, with one word for each of the five
// enumerators.
const char* b3StateName(B3State state) {
    switch (state) {
        case B3State::None:
            return "none";
        case B3State::Indicated:
            return "indicated";
        case B3State::Connecting:
            return "connecting";
        case B3State::Active:
            return "active";
        case B3State::Disconnecting:
            return "disconnecting";
    }
    return "?";
}

}  // namespace sim
