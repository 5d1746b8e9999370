// The message text of a finding.
#include "consistency_finding.h"

namespace config {

std::string findingText(const Finding& finding) {
    // The blanks line the two values up under each other in the box's font.
    return "Dialog/Menüpunkt :       " + finding.place +
           "\nAbschnitt :                      " + finding.section + "\n\n" + finding.message;
}

}  // namespace config
