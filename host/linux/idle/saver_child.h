// The saver the idle mode starts: this same program with /s, as a child
// process, so that it costs what `aokiri /s` costs and ends as it always
// does. Its end is a descriptor in the idle mode's loop.
#pragma once

#include <sys/types.h>

class SaverChild {
public:
    SaverChild() = default;
    ~SaverChild();
    SaverChild(const SaverChild&) = delete;
    SaverChild& operator=(const SaverChild&) = delete;

    bool Start();
    // Asks it to end (the session locked); its end comes through Ended().
    void Stop();
    bool Running() const { return pid_ > 0; }
    // Readable when the child has ended; -1 while none runs.
    int Descriptor() const { return pidfd_; }
    // Collects the ended child; its exit code, or 128 + the signal.
    int Ended();

private:
    pid_t pid_ = -1;
    int pidfd_ = -1;
};
