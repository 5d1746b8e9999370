// SIGTERM and SIGINT through a socket pair, written from the handler with write(2), which
// is safe in a signal handler.
#include "termination_signals.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// This is the handler's only view of the object, and it is -1 while no object exists. It is atomic
// so that the handler always reads a whole value.
std::atomic<int> writingEnd{-1};
// Indexed like kSignals: entry 0 belongs to SIGTERM and entry 1 to SIGINT.
struct sigaction previousActions[2];

void onTerminationSignal(int number) {
    // write(2) may change errno while the interrupted code is using it, so the old value is put
    // back.
    const int savedErrno = errno;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = write(writingEnd.load(), &byte, 1);
    errno = savedErrno;
}

}  // namespace

std::unique_ptr<TerminationSignals> TerminationSignals::install() {
    int ends[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return nullptr;
    }
    // Stored before the handlers are installed, so a signal arriving right after sigaction already
    // finds the writing end.
    writingEnd.store(ends[1]);
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i) {
        sigaction(kSignals[i], &action, &previousActions[i]);
    }
    return std::unique_ptr<TerminationSignals>(new TerminationSignals(ends[0], ends[1]));
}

TerminationSignals::TerminationSignals(int reading, int writing)
    : reading_(reading), writing_(writing) {}

// Handlers are restored before the writing end is cleared and closed. A later signal then goes to
// the previous handling instead of to a closed descriptor.
TerminationSignals::~TerminationSignals() {
    for (int i = 0; i < 2; ++i) {
        sigaction(kSignals[i], &previousActions[i], nullptr);
    }
    writingEnd.store(-1);
    close(reading_);
    close(writing_);
}

int TerminationSignals::wait() const {
    char byte = 0;
    ssize_t got = 0;
    do {
        got = read(reading_, &byte, 1);
    } while (got < 0 && errno == EINTR);
    // Both signal numbers fit in one byte. A failed read gives 0, which is no signal number.
    return got == 1 ? static_cast<unsigned char>(byte) : 0;
}

void ignoreBrokenPipe() {
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace platform
