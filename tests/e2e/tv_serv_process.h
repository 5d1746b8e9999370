// The real tv_serv binary in a private installation, started and stopped by a test.
#pragma once

#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace e2e {

class TvServProcess : public testing_support::ChildProcess {
public:
    // Starts tv_serv with the given environment additions, its output (standard output and
    // error) going to `outputFile` when one is given; not running when it could not start.
    explicit TvServProcess(const std::vector<std::string>& environment,
                           const std::string& outputFile = "")
        : ChildProcess(TELVANTA_TV_SERV, {}, environment, outputFile) {}
};

}  // namespace e2e
