// Leak checking in sanitizer builds sees allocations of the system GL driver and of the D-Bus session
// that SDL opens. The driver modules are unloaded before the check runs, which leaves their frames
// nameless, so keep them mapped and name what is not ours.
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

struct KeepDriversLoaded {
    KeepDriversLoaded() {
        for (const char* module : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(module, RTLD_NOW | RTLD_NODELETE);
    }
} keepDriversLoaded;

}  // namespace
