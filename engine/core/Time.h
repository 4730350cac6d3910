/*
 * Each call forwards to the current engine's time record; nothing is stored here, so a current
 * engine must exist.
 */
#pragma once
// Frame time of the running engine, for game code.
#include "engine/core/Engine.h"

namespace engine {

struct Time {
    static float Delta() { return Engine::Current().Time().delta; }
    static float SmoothedDelta() { return Engine::Current().Time().smoothedDelta; }
    static float FixedStep() { return Engine::Current().Time().fixedStep; }
    static double Now() { return Engine::Current().Time().time; }
    static int64_t FrameCount() { return Engine::Current().Time().frameCount; }
    static int TargetFrameRate() { return Engine::Current().Time().targetFrameRate; }
    // Writes straight into the engine's own record, so TargetFrameRate returns the new value at
    // once.
    static void SetTargetFrameRate(int fps) { Engine::Current().Time().targetFrameRate = fps; }
};

}  // namespace engine
