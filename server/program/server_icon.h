// The voice server's icon, for the frame and the notification area.
#pragma once

#include <QIcon>

namespace server {

QIcon serverIcon();

}  // namespace server
