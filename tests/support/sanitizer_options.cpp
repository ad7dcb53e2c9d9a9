// Under AddressSanitizer, fontconfig keeps the caches it builds for the life
// of the process and never frees them; that is the library's way, not a
// leak of ours, and the leak check at exit is told so.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
