// Tells the person at the server once that the disk is full.
//
// Every write of the server's logs and recordings reports its result here. The first write
// that fails for want of room says "Festplatte voll" (status bar and system log); further
// failures stay quiet until a write has succeeded again, so a full disk is announced once
// per episode instead of once per block of audio.
#pragma once

#include <string_view>

#include "platform/text_file.h"
#include "server/front/server_notices.h"

namespace server {

class DiskFullNotice {
public:
    explicit DiskFullNotice(ServerNotices& notices) : notices_(notices) {}

    void note(platform::WriteResult result);

    static constexpr std::string_view kText = "Festplatte voll";

private:
    ServerNotices& notices_;
    bool said_ = false;
};

}  // namespace server
