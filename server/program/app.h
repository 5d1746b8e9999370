// App: the voice server process — single instance by its title, the installation's
// directories, the names library, then the engine with windows or, without a display,
// headless as a service.
#pragma once

namespace server {

class App {
public:
    // The server's exit code: 0 after closing, an update or a restart, 0 for a second start
    // that raised the first, 1 when the title socket directory is not safe, -1 when CAPI
    // could not start.
    int run(int argc, char** argv);
};

}  // namespace server
