// tv_serv: the voice server. With a display it shows its window and its icon in the
// notification area; without one it runs headless as a service and ends cleanly on SIGTERM.
#include "server/program/app.h"

int main(int argc, char** argv) {
    server::App app;
    return app.run(argc, argv);
}
