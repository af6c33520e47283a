// For test programs that lay out text under a sanitizer.
// - AddressSanitizer: fontconfig loses a few hundred bytes once per process while it parses
//   the system's configuration, whatever its callers do. That one place is left out of the
//   leak check; any other leak, fontconfig's caches of faces and patterns included, still
//   fails the test. Full stacks are recorded so that the place can be recognised
//   (fontconfig is built without frame pointers).
// - ThreadSanitizer: the libraries under the kit (pango, fontconfig, cairo; not built for
//   the sanitizer) hand data between threads through locks and lock-free pools of their
//   own that the sanitizer does not see: pango reads the font configuration on a thread of
//   its own, cairo reuses the records of patterns across threads. Races whose accesses are
//   made inside fontconfig or cairo are left out; what our own code reads and writes is
//   still checked.

extern "C" {
__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:FcInitLoadConfigAndFonts\n";
}
__attribute__((visibility("default"), used)) const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
__attribute__((visibility("default"), used)) const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so.1\nrace:libcairo.so.2\n";
}
}
