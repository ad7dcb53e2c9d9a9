// The tests' own resource module beside the test program
// (test_resources.rc): small frames without BITMAP04, and a test dialog.
#pragma once

#include "platform.h"

HMODULE TestResourceModule();
