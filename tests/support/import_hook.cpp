#include "import_hook.h"

#include <stdexcept>
#include <string>

ImportHook::ImportHook(const char* module, const char* routine, void* replacement)
    : slot_(FindImportSlot(module, routine)), original_(nullptr)
{
    if (!slot_) throw std::runtime_error(std::string("the test program does not import ") + module + "!" + routine);
    original_ = SwapImportSlot(slot_, replacement);
}

ImportHook::~ImportHook()
{
    SwapImportSlot(slot_, original_);
}
