// The layer counts its own objects, on the headless backend that the leak
// tests run on.
#include "support/gdi_count.h"

#include "winsys/headless.h"

GdiCount CountGdiObjects()
{
    const HeadlessObjectCount count = HeadlessCountObjects();
    return GdiCount{count.gdiObjects, count.deviceContexts};
}
