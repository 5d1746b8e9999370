// App: the configuration program's process — single instance by its title, the
// installation's directories, the names and conversion libraries, the start screen, and
// the main window.
#pragma once

namespace config {

class App {
public:
    // 0 after the window closed or when a running instance was brought to the front; 1 when
    // there is no display or the title socket directory is not safe.
    int run(int argc, char** argv);
};

}  // namespace config
