#pragma once
// The main thread's random source (seedable in tests). A float draw between a and b may return either
// bound; a whole-number draw between a and b returns a to b - 1.
#include <glm/vec3.hpp>

#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(uint64_t seed);
    static float Range(float a, float b);
    static int Range(int a, int b);
    static float Value();  // 0..1, both included
    static glm::vec3 InsideUnitSphere();
    static uint32_t NextU32();
};

}  // namespace engine
