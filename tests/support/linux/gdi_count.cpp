// The layer counts its own objects.
#include "support/gdi_count.h"

#include "winsys/layer_objects.h"

GdiCount CountGdiObjects()
{
    LayerObjectCount count = CountLayerObjects();
    return GdiCount{count.gdiObjects, count.deviceContexts};
}
