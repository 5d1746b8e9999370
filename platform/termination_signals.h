// The signals that end a process: SIGTERM and SIGINT turned into a readable descriptor, so
// that a program stops on its own thread instead of inside a signal handler, and SIGPIPE
// ignored where a peer that goes away must not end the program.
#pragma once

#include <memory>

namespace platform {

class TerminationSignals {
public:
    // Routes SIGTERM and SIGINT to this object until it is destroyed; only one object at a
    // time may exist. Nothing when the descriptor pair cannot be made.
    static std::unique_ptr<TerminationSignals> install();

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;
    // Gives the two signals their previous handling back.
    ~TerminationSignals();

    // Readable once a signal has arrived; for an event loop's watcher.
    int descriptor() const { return reading_; }
    // Blocks until SIGTERM or SIGINT arrives and returns its number.
    int wait() const;

private:
    TerminationSignals(int reading, int writing);

    int reading_;
    int writing_;
};

// Writes to a closed socket or pipe then fail with EPIPE instead of ending the process.
void ignoreBrokenPipe();

}  // namespace platform
