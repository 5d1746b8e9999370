// The states of the caller dialogue and the text the channel view shows for each.
#pragma once

#include <string>
#include <string_view>

namespace server {

enum class Emphasis { None = 0, Emphasised = 1, Second = 2 };

struct StateDisplay {
    std::string text;
    Emphasis emphasis = Emphasis::None;
};

// The channel view's text for a dialogue state; state 7 depends on the step, state 10
// shows the current menu node. Unknown states show "???".
StateDisplay dialogueStateDisplay(int state, int step, std::string_view menuNode);

}  // namespace server
