// The tests drive the headless backend on its virtual clock, which jumps to
// the next timer whenever the program waits: a thousand ticks take no time
// and fire exactly. AOKIRI_TICKS asks for that clock (0: no key of its own);
// it is set before main, ahead of the backend's first use.
#include <cstdlib>

namespace {

const bool virtualClock = setenv("AOKIRI_TICKS", "0", 0) == 0;

}  // namespace
