// The Linux counterpart of the import table. The test program is linked
// with --wrap for each routine that the tests record (tests/CMakeLists.txt):
// every call that the program's own code, the saver's code among it, makes
// to such a routine jumps through a slot of the generated import_slots.S,
// which starts out pointing at the layer's routine. The layer is linked in
// as one object, so that its calls among its own routines stay direct, as
// a system library's do on Windows.
#include "support/import_hook.h"

#include <cstring>

struct ImportSlot {
    const char* routine;
    void** slot;
};

extern "C" const ImportSlot aokiri_import_slots[];  // ends with a null routine

void** FindImportSlot(const char*, const char* routine)
{
    for (const ImportSlot* entry = aokiri_import_slots; entry->routine; ++entry)
        if (std::strcmp(entry->routine, routine) == 0) return entry->slot;
    return nullptr;
}

void* SwapImportSlot(void** slot, void* value)
{
    void* previous = *slot;
    *slot = value;
    return previous;
}
