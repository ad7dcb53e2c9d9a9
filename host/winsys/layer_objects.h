// How many objects the layer holds for this process: the counterpart of
// the GDI and USER handle counts that Windows keeps, for tests that check
// a long run holds no more than a short one. Not a Win32 call.
#pragma once

struct LayerObjectCount {
    unsigned windows;
    unsigned timers;
    unsigned gdiObjects;      // bitmaps, brushes, icons and device contexts
    unsigned deviceContexts;  // of them
};

LayerObjectCount CountLayerObjects();
