// Starting tests/helper/test_helper.cpp, which lies beside the test program.
#pragma once

#include "platform.h"

#include <string>

struct HelperRun {
    DWORD exitCode;
    std::string output;  // what it wrote to its standard output
};

// Runs the helper with the given arguments to its end.
HelperRun RunHelper(const std::string& arguments);

// Starts the helper and returns its process handle at once (Windows, where
// a window of another process can be seen).
HANDLE StartHelper(const std::string& arguments);
