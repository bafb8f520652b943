// Mesa's software driver keeps small allocations past dlclose, where LeakSanitizer can no longer
// name (or suppress) them; this program's GL tests still run under ASan and UBSan otherwise.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
