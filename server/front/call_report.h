// What the server's windows do when a call is reported: the popup and the server window
// coming to the front. The program implements it.
#pragma once

#include <string>
#include <string_view>

namespace server {

class CallReport {
public:
    virtual ~CallReport() = default;

    // Check box 312 "Anrufe auf diesem Rechner melden" is ticked.
    virtual bool reportsCallsHere() const = 0;
    virtual void bringServerWindowToFront() = 0;
    // Shows the popup with two lines and the action it offers (empty: none), or refreshes
    // it when it is shown already.
    virtual void showPopup(std::string_view firstLine, std::string_view secondLine,
                           std::string_view action) = 0;
};

}  // namespace server
