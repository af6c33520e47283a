// For test programs that lay out text under a sanitizer.
// - AddressSanitizer: fontconfig loses a few hundred bytes once per process while it parses
//   the system's configuration, whatever its callers do. That one place is left out of the
//   leak check; any other leak, fontconfig's caches of faces and patterns included, still
//   fails the test. Full stacks are recorded so that the place can be recognised
//   (fontconfig is built without frame pointers).
// - ThreadSanitizer: pango reads the font configuration on a thread of its own and hands it
//   over through glib's locks, which the sanitizer does not see (glib is not built for it),
//   so it takes fontconfig's reads of what that thread wrote for races. Accesses inside
//   fontconfig are left out; every access of our own code is still checked.

extern "C" {
__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:FcInitLoadConfigAndFonts\n";
}
__attribute__((visibility("default"), used)) const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
__attribute__((visibility("default"), used)) const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so\n";
}
}
