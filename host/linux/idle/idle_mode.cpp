/*
 * Runs the idle mode. RunIdleMode checks that there is a display, leaves an X screen to another
 * saver, and takes the one-watcher lock before it starts an IdleWatcher. The idle source and the
 * SessionWatch share one IdleReport, which only queues events. The loop drains that queue through
 * IdleKeeper and acts on the saver child, then polls the source, the ending signals, the child's
 * pidfd and the buses. The keeper and the child are therefore touched only between waits, never
 * from inside a bus handler.
 */
#include "idle_mode.h"

#include "display_names.h"
#include "gnome_idle.h"
#include "idle_keeper.h"
#include "saver_child.h"
#include "session_watch.h"
#include "translation.h"
#include "wayland_idle.h"
#include "winsys/kernel/lock_files.h"
#include "winsys/program_entry.h"
#include "x11_idle.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <vector>

namespace {

void Say(const std::string& line) { std::fprintf(stderr, "aokiri: %s\n", line.c_str()); }

// The session's idle source; null, with `problem` said, when there is none.
// An X session here: the caller has seen to it that there is a display.
std::unique_ptr<IdleSource> ChooseIdleSource(unsigned delayMs, const IdleReport& report, std::string& problem)
{
    // With WAYLAND_DISPLAY set, the X server's counter is never tried, and GNOME's monitor is the
    // last choice there. On X it is the first.
    if (NamesDisplay("WAYLAND_DISPLAY")) {
        if (auto source = WatchWaylandIdle(delayMs, report)) return source;
        if (auto source = WatchGnomeIdle(delayMs, report)) return source;
        problem = Translated("this Wayland session offers no idle protocol (ext_idle_notifier_v1, org_kde_kwin_idle) "
                             "and no GNOME idle monitor");
        return nullptr;
    }
    if (auto source = WatchGnomeIdle(delayMs, report)) return source;
    if (auto source = WatchX11Idle(delayMs, report)) return source;
    problem = Translated("the X server has no idle counter (the SYNC extension's IDLETIME)");
    return nullptr;
}

// Held for the watcher's life: one watcher a display and user.
bool OnlyWatcher()
{
    const bool wayland = NamesDisplay("WAYLAND_DISPLAY");
    // DISPLAY is set whenever WAYLAND_DISPLAY is not, as RunIdleMode checked. For example, ":0"
    // gives "idle-x11-:0", and "wayland-0" gives "idle-wayland-wayland-0".
    std::string name = std::string("idle-") + (wayland ? "wayland-" : "x11-") +
                       std::getenv(wayland ? "WAYLAND_DISPLAY" : "DISPLAY");
    std::replace(name.begin(), name.end(), '/', '_');
    const int file = winsys::OpenLockFile(name);
    // Without a private folder the watcher runs unguarded rather than not at all.
    return file < 0 || winsys::LockWithin(file, 0);
}

// The signals that end the watcher (systemd's stop, the terminal's end, ^C),
// as a descriptor; the saver it starts gets them back unblocked.
int EndingSignals()
{
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending, signal);
    // Blocked first, so these signals wait to be read from the signalfd instead of ending the
    // process at once. SFD_CLOEXEC keeps the descriptor out of the spawned saver.
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    return signalfd(-1, &ending, SFD_CLOEXEC);
}

class IdleWatcher {
public:
    explicit IdleWatcher(unsigned delayMs) : delayMs_(delayMs) {}
    ~IdleWatcher();

    bool Start(std::string& problem);
    int Run();

private:
    // Only queued: the keeper sees the event in HandleEvents, after the dispatch that brought it.
    void Report(IdleEvent event) { events_.push_back(event); }
    void HandleEvents();
    void Act(IdleAction action);
    // One wait and what it brought; false when the session or a signal ends it.
    bool WaitOnce();

    unsigned delayMs_;
    std::deque<IdleEvent> events_;
    IdleKeeper keeper_;
    SaverChild saver_;
    std::unique_ptr<SessionWatch> session_;
    std::unique_ptr<IdleSource> source_;
    int signals_ = -1;
};

IdleWatcher::~IdleWatcher()
{
    if (signals_ >= 0) close(signals_);
}

bool IdleWatcher::Start(std::string& problem)
{
    // One report serves both the source and the session watch, and it captures this, which
    // outlives both as they are members.
    const IdleReport report = [this](IdleEvent event) { Report(event); };
    source_ = ChooseIdleSource(delayMs_, report, problem);
    if (!source_) return false;
    // The constructor can already report IDLE_LOCKED when the session starts locked, and that
    // event waits in the queue until Run's first turn.
    session_ = std::make_unique<SessionWatch>(report);
    signals_ = EndingSignals();
    if (signals_ < 0) {
        problem = Translated("no descriptors left to wait on");
        return false;
    }
    // Shown in whole seconds: a delay of 300000 ms prints 300.
    Say(TranslatedFormat("starting the saver after %u s of idle, told by %s", delayMs_ / 1000,
                         source_->Name().c_str()));
    return true;
}

int IdleWatcher::Run()
{
    // Handled before the first wait, so a lock found during Start takes effect at once.
    do {
        HandleEvents();
    } while (WaitOnce());
    return 0;
}

void IdleWatcher::HandleEvents()
{
    while (!events_.empty()) {
        const IdleEvent event = events_.front();
        events_.pop_front();
        // Act may queue IDLE_SAVER_ENDED itself, and this same drain hands it to the keeper.
        Act(keeper_.Handle(event));
    }
}

void IdleWatcher::Act(IdleAction action)
{
    switch (action) {
    case IDLE_START_SAVER:
        if (!saver_.Start()) {
            Say(Translated("could not start the saver"));
            // Without this the keeper would count a saver as running, and no later idle period
            // could start one.
            Report(IDLE_SAVER_ENDED);
        }
        break;
    case IDLE_STOP_SAVER:
        saver_.Stop();
        break;
    case IDLE_NOTHING:
        break;
    }
}

bool IdleWatcher::WaitOnce()
{
    std::vector<BusConnection*> buses = session_->Connections();
    // The order matters, because indexes 0 to 2 are read below, with the buses after them. While
    // no saver runs its descriptor is -1, which poll ignores.
    std::vector<pollfd> waits = {{source_->Descriptor(), POLLIN, 0}, {signals_, POLLIN, 0},
                                 {saver_.Descriptor(), POLLIN, 0}};
    int timeoutMs = -1;
    for (BusConnection* bus : buses) {
        waits.push_back({bus->Descriptor(), bus->Events(), 0});
        const int busTimeout = bus->TimeoutMs();
        // The nearest of the buses' deadlines, with -1 only when none has one: -1 and 25 give 25,
        // and 40 and 25 give 25.
        if (busTimeout >= 0) timeoutMs = timeoutMs < 0 ? busTimeout : std::min(timeoutMs, busTimeout);
    }
    // A signal outside the blocked set interrupts poll with EINTR and only starts another turn.
    // Any other failure ends the loop.
    if (poll(waits.data(), waits.size(), timeoutMs) < 0) return errno == EINTR;
    // Any ending signal ends the loop without reading it, and the watcher's destructors then take
    // the saver down.
    if (waits[1].revents) return false;
    if (waits[0].revents && !source_->Dispatch()) return false;
    // A readable pidfd means the child has ended. Ended reaps it and sets the descriptor back to
    // -1 before the next poll.
    if (waits[2].revents) {
        saver_.Ended();
        Report(IDLE_SAVER_ENDED);
    }
    // sd-bus also has work when its timeout ran out, with nothing to read.
    return session_->Dispatch();
}

}  // namespace

bool ReadIdleDelay(const char* text, unsigned& seconds)
{
    // UINT32_MAX / 1000 = 4294967, so the most seconds allowed times 1000 still fits 32 bits.
    constexpr unsigned long MOST_SECONDS = UINT32_MAX / 1000;
    if (!text || !*text) return false;
    unsigned long value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + static_cast<unsigned long>(*c - '0');
        // Checked after each digit, so value never grows past 4294967 * 10 + 9 and cannot
        // overflow.
        if (value > MOST_SECONDS) return false;
    }
    // "0" and "000" pass the digit check but are refused here.
    if (value == 0) return false;
    seconds = static_cast<unsigned>(value);
    return true;
}

int RunIdleMode(unsigned delaySeconds)
{
    if (!NamesDisplay("WAYLAND_DISPLAY") && !NamesDisplay("DISPLAY")) {
        Say(Translated("no display to watch (WAYLAND_DISPLAY, DISPLAY)"));
        return WINSYS_CANNOT_GO_ON_EXIT_CODE;
    }
    // Another saver is looked for only on X.
    if (!NamesDisplay("WAYLAND_DISPLAY")) {
        const std::string other = OtherX11Saver();
        if (!other.empty()) {
            Say(TranslatedFormat("%s already saves this screen: the idle mode leaves it the screen", other.c_str()));
            return 0;
        }
    }
    // A second watcher ends with 0, as when another saver has the screen.
    if (!OnlyWatcher()) {
        Say(Translated("another aokiri --idle already watches this display"));
        return 0;
    }
    // Within ReadIdleDelay's range, or the default 300, the product fits in 32 bits.
    IdleWatcher watcher(delaySeconds * 1000);
    std::string problem;
    if (!watcher.Start(problem)) {
        Say(problem);
        return WINSYS_CANNOT_GO_ON_EXIT_CODE;
    }
    return watcher.Run();
}
