// The layer's own counts of what the process holds, for tests of leaks.

#include "layer_objects.h"

#include "gdi/gdi_objects.h"
#include "user/timers.h"
#include "user/window_manager.h"

LayerObjectCount CountLayerObjects()
{
    LayerObjectCount count = {};
    count.windows = winsys::LiveWindowCount();
    count.timers = winsys::LiveTimerCount();
    winsys::CountGdiObjects(count.gdiObjects, count.deviceContexts);
    return count;
}
