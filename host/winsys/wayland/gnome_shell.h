// GNOME Shell shows a window made while its Activities overview is open as
// one thumbnail among the others, under its top bar and dash: a full-screen
// window covers the screen only with the overview closed.
#pragma once

namespace winsys {

// Closes GNOME Shell's overview through its OverviewActive property, which
// the shell lets any client of the session bus set. A session without the
// shell on its bus (sway, KDE Plasma) or without a bus is left as it is.
void CloseGnomeOverview();

}  // namespace winsys
