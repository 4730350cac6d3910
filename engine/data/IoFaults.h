#pragma once
// File-system faults on demand, for tests of what a flaky disk does to saves: the next calls of one step
// on a path containing a given text fail with a given errno, as if the system had answered so. Nothing is
// armed in a normal run, and then each check is one relaxed atomic load.
#include <string>

namespace engine {

enum class IoStep { Open, Stat, Read, Write, Sync, Rename, MakeFolder };

class IoFaults {
public:
    // The next `count` calls of `step` on a path containing `pathPart` fail with `error`.
    static void FailNext(IoStep step, int error, const std::string& pathPart = "", int count = 1);
    static void Clear();
    // True (errno set) when a fault armed for this step and path fires now.
    static bool Fire(IoStep step, const std::string& path);
};

}  // namespace engine
