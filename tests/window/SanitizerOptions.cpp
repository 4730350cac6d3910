// SDL's D-Bus connection and Mesa keep process-lifetime allocations that a leak check would report;
// the window tests run without it (every other suite keeps it).
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
