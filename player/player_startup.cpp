// tv_play's command line.
#include "player_startup.h"

namespace player {

Startup decideStartup(const QStringList& arguments) {
    if (arguments.size() != 1) {
        return Startup::ShowHint;
    }
    if (arguments.front().size() >= kMaximumPathLength) {
        return Startup::QuitSilently;
    }
    return Startup::Play;
}

}  // namespace player
